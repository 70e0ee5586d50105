#include "online/share_links.h"

#include "platform/number_text.h"
#include "platform/public_host.h"
#include "platform/url_encode.h"

namespace quorl {

namespace {

constexpr const char* kTweetPage = "https://mobile.twitter.com/compose/tweet?status=";
constexpr const char* kSharePage = "https://plus.google.com/share?url=";
constexpr const char* kTitle = "Vantel Quorl Quiz Challenge";

}  // namespace

std::string shared_studio_host(const Settings& s) {
    if (public_host(s.public_studio_host)) return s.public_studio_host;
    return public_host(s.studio_web_host) ? s.studio_web_host : "";
}

// The fixed parts come already encoded; the score and the category name are
// encoded here, since "Politics & History" would otherwise end the text at
// its ampersand.
namespace {

std::string card_link(const std::string& host, const SharedRun* run) {
    std::string link = "http://" + host + "/apps/zmqt/image.php?text=";
    if (!run) return link + "Vantel%20Quorl%20Quiz%20Challenge";
    return link + "I%20scored%20" + percent_encode(number_text(run->points)) + "pts%20on%20" +
           percent_encode(run->quiz) + "%20quiz!";
}

}  // namespace

std::string share_image_link(const Settings& s, const SharedRun* run) {
    std::string host = shared_studio_host(s);
    return host.empty() ? "" : card_link(host, run);
}

std::string own_card_link(const Settings& s, const SharedRun& run) { return card_link(s.studio_web_host, &run); }

// These are plain texts: the client encodes each value as it builds its dialog.
Json feed_keys(const Settings& s, const SharedRun* run) {
    std::string description = run ? "Play Vantel Quorl Quiz Challenge! I am ranked as a " + run->ranktext +
                                        ". #whatsyourquorl"
                                  : "Play Vantel Quorl Quiz Challenge! #whatsyourquorl";
    // The keys keep the order the dialog shows them in.
    Json keys = Json::object();
    if (std::string picture = share_image_link(s, run); !picture.empty()) keys["picture"] = picture;
    keys["link"] = s.sponsor_social_page;
    keys["name"] = kTitle;
    keys["caption"] = "Vantel Quorl";
    keys["description"] = description;
    return keys;
}

std::string tweet_link(const Settings& s, const SharedRun* run) {
    std::string tail = ",%20%23whatsyourquorl%20" + s.short_store_link;
    if (!run) return kTweetPage + ("Play%20Vantel%20Quorl%20Quiz%20Challenge!%20%40" + s.sponsor_twitter + tail);
    return kTweetPage + ("I%20scored%20" + percent_encode(number_text(run->points)) +
                         "pts%20on%20%23VantelQuorl%20quiz.%20I%20am%20ranked%20as%20a%20" +
                         percent_encode(run->ranktext) + ".%20%40" + s.sponsor_twitter + tail);
}

// The share image's link, itself a query value here, is encoded once more:
// its own encoded parts are written doubly, and so are the inserted values.
std::string share_page_link(const Settings& s, const SharedRun* run) {
    std::string host = shared_studio_host(s);
    if (!run || host.empty()) return kSharePage + s.sponsor_site;
    return kSharePage + ("http%3A%2F%2F" + host + "%2Fapps%2Fzmqt%2Fimage.php%3Ftext%3DI%2520scored%2520" +
                         percent_encode(percent_encode(number_text(run->points))) + "pts%2520on%2520" +
                         percent_encode(percent_encode(run->quiz)) + "%2520quiz%21");
}

Json invite_args(const Settings& s) {
    Json args = {{"title", "Vantel Quorl Quiz"}, {"message", "Play Vantel Quorl Quiz Challenge with me!"}};
    if (std::string host = shared_studio_host(s); !host.empty()) args["icon"] = "http://" + host + "/apps/zmqt/icon.png";
    args["data"] = "";
    return args;
}

}  // namespace quorl
