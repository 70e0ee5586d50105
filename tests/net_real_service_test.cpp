// The desktop clients against the real studio service, run in-process as the
// desktop game runs it: the contract, end to end.
#include <gtest/gtest.h>

#include "online/player_name.h"
#include "online/share_links.h"
#include "platform/desktop/kept_session.h"
#include "platform/desktop/link_gate.h"
#include "platform/url_encode.h"
#include "server/embedded.h"
#include "tests/net/client_world.h"

namespace quorl::test {
namespace {

class RealService : public ::testing::Test {
protected:
    void SetUp() override {
        options.data_dir = fresh_dir("real-service-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::string error;
        embedded = service::Embedded::start(options, &error);
        ASSERT_TRUE(embedded) << error;
        host = "127.0.0.1:" + std::to_string(embedded->port());
        options.port = embedded->port();
    }
    // The service stops, and comes back at the same address with its players.
    void stop() { embedded.reset(); }
    void restart() {
        std::string error;
        embedded = service::Embedded::start(options, &error);
        ASSERT_TRUE(embedded) << error;
    }
    void sign_in(Client& c, const std::string& name) {
        c.game().sign_in_as(name);
        ASSERT_TRUE(c.wait_replies(2));
        ASSERT_TRUE(c.game().signed_in()) << c.reply(0).dump();
    }
    std::optional<FetchResult> get(Client& c, const std::string& path) {
        FetchRequest r;
        r.url = "http://" + host + path;
        return fetch_once(c.net->fetcher(), r);
    }
    service::Options options;
    std::unique_ptr<service::Embedded> embedded;
    std::string host;
};

// A report from the desktop client reaches the store as the game showed it;
// one the service refuses as malformed is answered as refused for good, and
// one sent by nobody signed in is not sent at all.
TEST_F(RealService, AReportGoesToTheServiceAndAMalformedOneIsRefusedForGood) {
    Client ada(host, fresh_dir("real-report"));
    EXPECT_EQ(ada.game().send_report({{"bank", "Food"}}), 0);
    sign_in(ada, "Ada");
    Json report = {{"bank", "Politics & History"}, {"entry", 31}, {"question", "Which kingdom…?"},
                   {"given", ""}, {"correct", "Benin"}, {"reason", "unclear"}, {"text", "<i>Ọba</i>"}};
    int id = ada.game().send_report(report);
    ASSERT_NE(id, 0);
    Json bad = report;
    bad["text"] = "two\nlines";
    int bad_id = ada.game().send_report(bad);
    ASSERT_TRUE(ada.wait_replies(4));
    for (int i : {2, 3}) {
        const Json& r = ada.reply(i);
        EXPECT_EQ(r["type"], "report_sent");
        if (r["id"] == id) EXPECT_EQ(r, (Json{{"type", "report_sent"}, {"id", id}, {"ok", true}, {"keep", false}}));
        else EXPECT_EQ(r, (Json{{"type", "report_sent"}, {"id", bad_id}, {"ok", false}, {"keep", false}}));
    }
}

TEST_F(RealService, TwoPlayersPostScoresAndReadTheBoardInRankOrder) {
    Client ada(host, fresh_dir("real-ada")), bayo(host, fresh_dir("real-bayo"));
    sign_in(ada, "Ada");
    sign_in(bayo, "Bayo");
    EXPECT_EQ(ada.reply(1)["name"], "Ada");
    ada.game().post_score("CgkQuorlQuizTotalPoints", 22.5);
    bayo.game().post_score("CgkQuorlQuizTotalPoints", 415);
    ASSERT_TRUE(ada.wait_replies(3) && bayo.wait_replies(3));
    EXPECT_EQ(ada.reply(2), (Json{{"type", "score_posted"}, {"leaderboard", "CgkQuorlQuizTotalPoints"},
                                  {"ok", true}, {"best", 22.5}}));

    ada.game().load_leaderboard("CgkQuorlQuizTotalPoints", 1, 100, 0);
    ASSERT_TRUE(ada.wait_replies(4));
    Json board = ada.reply(3);
    ASSERT_EQ(board["count"], 2) << board.dump();
    EXPECT_EQ(board["entries"][0]["name"], "Bayo");
    EXPECT_EQ(board["entries"][0]["rank"], 1);
    EXPECT_EQ(board["entries"][0]["score"], 415.0);
    EXPECT_EQ(board["entries"][1]["name"], "Ada");
    EXPECT_EQ(board["entries"][1]["rank"], 2);

    for (const Json& e : board["entries"]) ada.game().load_picture(e["player_id"]);
    ASSERT_TRUE(ada.wait_replies(6));
    for (std::size_t i : {4u, 5u}) {
        EXPECT_EQ(ada.reply(i)["ok"], true) << ada.reply(i).dump();
        EXPECT_TRUE(ada.images.size("picture/" + ada.reply(i)["player_id"].get<std::string>()));
    }
    // A score the game can never make is the service's to refuse.
    ada.game().post_score("CgkQuorlQuizTotalPoints", 99999);
    ASSERT_TRUE(ada.wait_replies(7));
    EXPECT_EQ(ada.reply(6)["ok"], false);
    EXPECT_FALSE(ada.reply(6)["error"].get<std::string>().empty());
}

TEST_F(RealService, AKeptSignInLastsUntilSignOut) {
    std::string dir = fresh_dir("real-kept");
    {
        Client first(host, dir);
        first.game().sign_in_as("Tunde");
        ASSERT_TRUE(first.wait_replies(2));
    }
    {
        Client again(host, dir);
        again.game().resume();
        ASSERT_TRUE(again.wait_replies(1));
        EXPECT_EQ(again.reply(0)["name"], "Tunde");
        ASSERT_TRUE(again.game().signed_in());
        again.game().sign_out();
        ASSERT_TRUE(again.idle());
    }
    Client later(host, dir);
    later.game().resume();
    ASSERT_TRUE(later.idle());
    EXPECT_FALSE(later.game().signed_in());
    EXPECT_TRUE(later.replies.empty());
}

TEST_F(RealService, ARefusedNameComesBackAsAFailedSignIn) {
    Client c(host, fresh_dir("real-bad-name"));
    c.game().sign_in_as("bad\x01name");
    ASSERT_TRUE(c.wait_replies(1));
    EXPECT_EQ(c.reply(0)["type"], "sign_in");
    EXPECT_EQ(c.reply(0)["ok"], false);
    EXPECT_NE(c.reply(0)["error"].get<std::string>().find("name"), std::string::npos) << c.reply(0).dump();
    EXPECT_FALSE(c.game().signed_in());
}

// The run's picture, kept for the player to attach, is the service's card.
TEST_F(RealService, TheSavedPictureIsTheServicesCard) {
    const std::string pictures = fresh_dir("real-pictures");
    ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    Client c(host, fresh_dir("real-save"));
    ::unsetenv("XDG_PICTURES_DIR");
    Platform p;
    c.net->attach(p);
    Settings s;
    s.studio_web_host = host;
    SharedRun run{22.5, "Politics & History", "JJC"};
    p.http->save_picture(own_card_link(s, run), "Quorl Quiz score");
    ASSERT_TRUE(c.wait_replies(1));
    ASSERT_EQ(c.reply(0)["status"], 0) << c.reply(0).dump();
    auto saved = read_whole_file(pictures + "/Quorl Quiz score.png");
    auto card = get(c, own_card_link(s, run).substr(("http://" + host).size()));
    ASSERT_TRUE(saved && card && card->ok());
    EXPECT_EQ(*saved, card->body);
}

// A name the service refuses comes back with its reason and the name it
// keeps. One it cannot be reached for waits in the kept sign-in, and goes
// with the service's next answer: in the same run, or at the next start,
// where the player's name is the waiting one until the service has it.
TEST_F(RealService, ARenameIsRefusedWithItsReasonOrWaitsUntilTheServiceIsBack) {
    std::string dir = fresh_dir("real-rename");
    {
        Client c(host, dir);
        sign_in(c, "Ada Obi");
        ASSERT_TRUE(c.game().rename("<b>Ada"));
        ASSERT_TRUE(c.wait_replies(3));
        EXPECT_EQ(c.reply(2), (Json{{"type", "renamed"}, {"ok", false},
                                    {"error", "A name is 1 to 24 characters of text, without control characters or markup."},
                                    {"name", "Ada Obi"}}));

        stop();
        ASSERT_TRUE(c.game().rename("Ngozi"));
        ASSERT_TRUE(c.wait_replies(4));
        EXPECT_EQ(c.reply(3)["type"], "renamed");
        EXPECT_EQ(c.reply(3)["pending"], true);
        EXPECT_EQ(c.reply(3)["name"], "Ngozi");
        EXPECT_EQ(read_kept_session(dir, session_key(host))->rename, "Ngozi");
        restart();
        c.game().load_leaderboard("CgkQuorlQuizTotalPoints", 1, 100, 0);
        ASSERT_TRUE(c.wait_replies(6));
        EXPECT_EQ(c.reply(4)["type"], "leaderboard");
        EXPECT_EQ(c.reply(5), (Json{{"type", "renamed"}, {"ok", true}, {"name", "Ngozi"}}));
        EXPECT_EQ(read_kept_session(dir, session_key(host))->rename, "");

        stop();
        ASSERT_TRUE(c.game().rename("Tunde"));
        ASSERT_TRUE(c.wait_replies(7));
        EXPECT_EQ(c.reply(6)["pending"], true);
    }
    restart();
    Client again(host, dir);
    again.game().resume();
    ASSERT_TRUE(again.wait_replies(2));
    EXPECT_EQ(again.reply(0)["type"], "player_info");
    EXPECT_EQ(again.reply(0)["name"], "Tunde");
    EXPECT_EQ(again.reply(1), (Json{{"type", "renamed"}, {"ok", true}, {"name", "Tunde"}}));
    EXPECT_EQ(again.game().player_name(), "Tunde");
    EXPECT_EQ(read_kept_session(dir, session_key(host))->rename, "");
}

// Odd names, in the form the game keeps them (kept_name): the service takes
// each at sign-in and at a rename, and gives it back exactly.
TEST_F(RealService, KeptNamesComeBackFromTheServiceExactly) {
    std::string nul("Ada\0Obi", 7);
    const std::string typed[] = {"Ada\nObi", "a=b", "[Player]", nul, std::string(200, 'x'), "\xc3\x93l\xc3\xa1 %41 ;#\""};
    int n = 0;
    for (const std::string& t : typed) {
        std::string kept = kept_name(t);
        Client c(host, fresh_dir("real-odd-" + std::to_string(n++)));
        sign_in(c, kept);
        EXPECT_EQ(c.reply(1)["name"], kept) << t;
        std::string renamed = kept_name(kept + "!");
        c.game().rename(renamed);
        ASSERT_TRUE(c.wait_replies(3));
        EXPECT_EQ(c.reply(2), (Json{{"type", "renamed"}, {"ok", true}, {"name", renamed}})) << t;
        auto board = get(c, "/api/v1/players/" + c.game().player_id());
        ASSERT_TRUE(board && board->ok());
        EXPECT_EQ(Json::parse(board->body)["name"], renamed) << t;
    }
}

TEST_F(RealService, UsageEventsAreCountedByTheService) {
    Client c(host, fresh_dir("real-kemi"));
    sign_in(c, "Kemi");
    c.net->analytics().event("Quiz App", "Leaderboard Click", 1);
    ASSERT_TRUE(c.idle());
    EXPECT_EQ(c.net->analytics().sent(), 1);
    auto summary = get(c, "/api/v1/events/summary");
    ASSERT_TRUE(summary && summary->ok());
    EXPECT_NE(summary->body.find("Leaderboard Click"), std::string::npos) << summary->body;
}

TEST_F(RealService, TheStudioWebPathsPassEveryCheckOfTheClients) {
    Client c(host, fresh_dir("real-web"));
    Platform p;
    c.net->attach(p);
    int id = p.http->get("http://" + host + "/brolt/get.php?adurl=''");
    ASSERT_TRUE(c.wait_replies(1));
    Json target = c.reply(0);
    EXPECT_EQ(target["id"], id);
    ASSERT_EQ(target["status"], 0) << target.dump();
    EXPECT_FALSE(refuse_link("http://" + target["body"].get<std::string>()));

    for (const char* path : {"/brolt/ads/ad.png", "/apps/zmqt/icon.png", "/apps/zmqt/image.php?text=I%20scored%2022.50pts"}) {
        auto decoded = fetch_once(c.net->fetcher(),
                                  image_request("http://" + host + path, [&](std::string_view b, const ImageHeader& h) {
                                      return c.images.decode(path, b, h);
                                  }, nullptr));
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(decoded->ok()) << path << ": " << decoded->reason;
    }

    c.game().show_leaderboards();
    ASSERT_EQ(c.opened.size(), 1u);
    auto page = get(c, c.opened[0].substr(("http://" + host).size()));
    ASSERT_TRUE(page && page->ok());
    EXPECT_NE(page->content_type.find("text/html"), std::string::npos);
}

// The share card the game links to is the studio's picture of the whole
// text: with the category name encoded, "Politics & History" reaches the
// service whole, where written raw it would end the text at "Politics ".
TEST_F(RealService, TheShareCardTellsTheWholeCategoryName) {
    Client c(host, fresh_dir("real-share"));
    // Shares name a host others can reach; the path is what this one serves.
    const std::string shared = "quiz.example.com";
    Settings s;
    s.studio_web_host = host;
    s.public_studio_host = shared;
    SharedRun run{22.5, "Politics & History", "JJC"};
    auto card = [&](const std::string& link) {
        EXPECT_FALSE(refuse_link(link)) << link;
        EXPECT_EQ(link.rfind("http://" + shared + "/", 0), 0u) << link;
        auto r = get(c, link.substr(("http://" + shared).size()));
        EXPECT_TRUE(r && r->ok()) << link;
        EXPECT_NE(r ? r->content_type.find("image/png") : 0, std::string::npos);
        return r ? r->body : "";
    };
    std::string whole = card(share_image_link(s, &run));
    std::string by_hand = card("http://" + shared + "/apps/zmqt/image.php?text=" +
                               percent_encode("I scored 22.50pts on Politics & History quiz!"));
    std::string cut = card("http://" + shared + "/apps/zmqt/image.php?text=I%20scored%2022.50pts%20on%20Politics%20");
    EXPECT_EQ(whole, by_hand);
    EXPECT_NE(whole, cut);
    EXPECT_FALSE(card(share_image_link(s, nullptr)).empty());
}

}  // namespace
}  // namespace quorl::test
