#include "online/share_links.h"

#include "platform/number_text.h"
#include "platform/url_encode.h"

namespace quorl {

namespace {

constexpr const char* kTweetPage = "https://mobile.twitter.com/compose/tweet?status=";
constexpr const char* kSharePage = "https://plus.google.com/share?url=";
constexpr const char* kTitle = "Vantel Quorl Quiz Challenge";

}  // namespace

// The fixed parts come already encoded; the score and the category name are
// encoded here, since "Politics & History" would otherwise end the text at
// its ampersand.
std::string share_image_link(const Settings& s, const SharedRun* run) {
    std::string link = "http://" + s.studio_web_host + "/apps/zmqt/image.php?text=";
    if (!run) return link + "Vantel%20Quorl%20Quiz%20Challenge";
    return link + "I%20scored%20" + percent_encode(number_text(run->points)) + "pts%20on%20" +
           percent_encode(run->quiz) + "%20quiz!";
}

// These are plain texts: the client encodes each value as it builds its dialog.
Json feed_keys(const Settings& s, const SharedRun* run) {
    std::string description = run ? "Play Vantel Quorl Quiz Challenge! I am ranked as a " + run->ranktext +
                                        ". #whatsyourquorl"
                                  : "Play Vantel Quorl Quiz Challenge! #whatsyourquorl";
    return {{"picture", share_image_link(s, run)},
            {"link", s.sponsor_social_page},
            {"name", kTitle},
            {"caption", "Vantel Quorl"},
            {"description", description}};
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
    if (!run) return kSharePage + s.sponsor_site;
    return kSharePage + ("http%3A%2F%2F" + s.studio_web_host + "%2Fapps%2Fzmqt%2Fimage.php%3Ftext%3DI%2520scored%2520" +
                         percent_encode(percent_encode(number_text(run->points))) + "pts%2520on%2520" +
                         percent_encode(percent_encode(run->quiz)) + "%2520quiz%21");
}

Json invite_args(const Settings& s) {
    return {{"title", "Vantel Quorl Quiz"},
            {"message", "Play Vantel Quorl Quiz Challenge with me!"},
            {"icon", "http://" + s.studio_web_host + "/apps/zmqt/icon.png"},
            {"data", ""}};
}

}  // namespace quorl
