// The game's own studio service: its port is taken at once, a request made
// before the service starts waits and is answered once it does, the game's
// requests reach it whole through its own client (without libcurl), and when
// its module cannot be opened the waiting request is refused, not left
// hanging.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "platform/desktop/own_service.h"
#include "platform/desktop/service_requests.h"
#include "tests/net/wait.h"

namespace quorl::test {
namespace {

using namespace std::chrono_literals;

// The status of a GET, on a thread of its own; -1 when no answer came.
std::future<int> ask(int port, const std::string& path) {
    return std::async(std::launch::async, [port, path] {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(5, 0);
        c.set_read_timeout(30, 0);
        auto res = c.Get(path);
        return res ? res->status : -1;
    });
}

// A fetcher as the game's, but with no libcurl, so that only the own client
// can answer; `base` is the service's origin.
std::unique_ptr<Fetcher> own_fetcher(const quorl::OwnService& own, std::string& base) {
    OwnOrigin origin = own.origin();
    base = origin.origin;
    return std::make_unique<Fetcher>(160, "libcurl-is-not-here.so.0", std::move(origin));
}

// GET /api/v1/me with no session, its answer left in `got`.
void ask_me(Fetcher& fetcher, const std::string& base, std::optional<FetchResult>& got) {
    FetchRequest r = service_request("GET", base + "/api/v1/me", nullptr, "");
    r.done = [&got](FetchResult& res) { got = res; };
    fetcher.submit(std::move(r));
}

class OwnService : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/quorl-own-service-XXXXXX";
        ASSERT_TRUE(::mkdtemp(dir));
        options.data_dir = dir;
    }
    void TearDown() override { std::filesystem::remove_all(options.data_dir); }
    service::Options options;
};

// As the game asks, through its fetcher.
TEST_F(OwnService, ARequestMadeBeforeItStartsIsAnsweredOnceItDoes) {
    std::string why;
    auto own = quorl::OwnService::bind(options.data_dir, &why);
    ASSERT_TRUE(own) << why;
    ASSERT_GT(own->port(), 0);
    std::string base;
    auto through = own_fetcher(*own, base);
    Fetcher& fetcher = *through;
    std::optional<FetchResult> early;
    ask_me(fetcher, base, early);
    EXPECT_FALSE(pump_until(fetcher, [&] { return early.has_value(); }, 300ms)) << "answered before the service started";
    own->start(options);
    ASSERT_TRUE(pump_until(fetcher, [&] { return early.has_value(); }));
    EXPECT_EQ(early->status, 401) << early->reason;  // the service's own answer to a request with no session

    // A body and its type go there, and a token with the next request.
    Json body = {{"name", "Ada Obi"}, {"device", "test-device-1"}};
    auto signed_in = fetch_once(fetcher, service_request("POST", base + "/api/v1/sessions", &body, ""));
    ASSERT_TRUE(signed_in && signed_in->status == 201) << (signed_in ? signed_in->reason + signed_in->body : "");
    auto session = answer_object(*signed_in);
    ASSERT_TRUE(session && session->contains("token"));
    auto me = fetch_once(fetcher, service_request("GET", base + "/api/v1/me", nullptr, (*session)["token"]));
    ASSERT_TRUE(me && me->ok()) << (me ? me->reason : "");
    EXPECT_EQ(me->content_type.rfind("application/json", 0), 0u) << me->content_type;
    EXPECT_NE(me->body.find("Ada Obi"), std::string::npos) << me->body;
    EXPECT_TRUE(std::filesystem::exists(options.data_dir + "/quorl-service.db"));
}

TEST_F(OwnService, WithoutItsModuleWaitingRequestsAreRefused) {
    std::string why;
    auto own = quorl::OwnService::bind(options.data_dir, &why);
    ASSERT_TRUE(own) << why;
    auto asked = ask(own->port(), "/api/v1/me");
    std::string base;
    auto fetcher = own_fetcher(*own, base);
    std::optional<FetchResult> waiting;
    ask_me(*fetcher, base, waiting);
    testing::internal::CaptureStderr();
    own->start(options, [](std::string* why) -> const ServingModule* {
        *why = "quorl-serving.so is in none of /nowhere";
        return nullptr;
    });
    ASSERT_EQ(asked.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(asked.get(), -1);
    EXPECT_EQ(ask(own->port(), "/api/v1/me").get(), -1);
    ASSERT_TRUE(pump_until(*fetcher, [&] { return waiting.has_value(); }, 10s));
    EXPECT_EQ(waiting->error, FetchError::Network);
    EXPECT_EQ(waiting->reason, "the studio service did not start: quorl-serving.so is in none of /nowhere");
    own.reset();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "the studio service did not start: quorl-serving.so is in none of /nowhere"),
              std::string::npos);
}

// The game closing before its service started: the request waiting for it
// ends with the fetcher, at once, unanswered.
TEST_F(OwnService, AWaitingRequestEndsWithTheFetcher) {
    std::string why;
    auto own = quorl::OwnService::bind(options.data_dir, &why);
    ASSERT_TRUE(own) << why;
    std::string base;
    auto fetcher = own_fetcher(*own, base);
    std::optional<FetchResult> answered;
    ask_me(*fetcher, base, answered);
    pump_until(*fetcher, [] { return false; }, 200ms);
    auto start = std::chrono::steady_clock::now();
    fetcher.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_FALSE(answered.has_value());
}


std::string port_file(const std::string& dir) {
    std::ifstream in(dir + "/" + quorl::OwnService::kPortFile);
    std::string text;
    std::getline(in, text);
    return text;
}

// One port per data folder from start to start; a port taken by another
// program gives way to a free one, which is then kept; a file that names no
// port is written afresh.
TEST_F(OwnService, ItKeepsItsPortPerDataFolderWhileItIsFree) {
    std::string why;
    auto first = quorl::OwnService::bind(options.data_dir, &why);
    ASSERT_TRUE(first) << why;
    const int kept = first->port();
    EXPECT_EQ(port_file(options.data_dir), std::to_string(kept));
    first.reset();
    auto again = quorl::OwnService::bind(options.data_dir, &why);
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(again->port(), kept);

    // Still held: the next start takes another port and keeps that one.
    auto other = quorl::OwnService::bind(options.data_dir, &why);
    ASSERT_TRUE(other) << why;
    EXPECT_NE(other->port(), kept);
    EXPECT_EQ(port_file(options.data_dir), std::to_string(other->port()));

    for (const char* junk : {"", "http", "80", "70000", "4123x", "-5"}) {
        std::ofstream(options.data_dir + "/" + quorl::OwnService::kPortFile) << junk;
        auto fresh = quorl::OwnService::bind(options.data_dir, &why);
        ASSERT_TRUE(fresh) << why;
        EXPECT_GE(fresh->port(), 1024) << junk;
        EXPECT_EQ(port_file(options.data_dir), std::to_string(fresh->port())) << junk;
    }
    // With no data folder, a free port and nothing written.
    auto loose = quorl::OwnService::bind("", &why);
    ASSERT_TRUE(loose) << why;
    EXPECT_GT(loose->port(), 0);
}

}  // namespace
}  // namespace quorl::test
