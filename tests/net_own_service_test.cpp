// The game's own studio service: its port is taken at once, a request made
// before the service starts waits and is answered once it does, and when its
// module cannot be opened the waiting request is refused, not left hanging.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "platform/desktop/own_service.h"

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

TEST_F(OwnService, ARequestMadeBeforeItStartsIsAnsweredOnceItDoes) {
    std::string why;
    auto own = quorl::OwnService::bind(&why);
    ASSERT_TRUE(own) << why;
    ASSERT_GT(own->port(), 0);
    auto asked = ask(own->port(), "/api/v1/me");
    EXPECT_EQ(asked.wait_for(300ms), std::future_status::timeout) << "answered before the service started";
    own->start(options);
    ASSERT_EQ(asked.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(asked.get(), 401);  // the service's own answer to a request with no session
    EXPECT_EQ(ask(own->port(), "/api/v1/me").get(), 401);
    EXPECT_TRUE(std::filesystem::exists(options.data_dir + "/quorl-service.db"));
}

TEST_F(OwnService, WithoutItsModuleWaitingRequestsAreRefused) {
    std::string why;
    auto own = quorl::OwnService::bind(&why);
    ASSERT_TRUE(own) << why;
    auto asked = ask(own->port(), "/api/v1/me");
    testing::internal::CaptureStderr();
    own->start(options, [](std::string* why) -> const ServingModule* {
        *why = "quorl-serving.so is in none of /nowhere";
        return nullptr;
    });
    ASSERT_EQ(asked.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(asked.get(), -1);
    EXPECT_EQ(ask(own->port(), "/api/v1/me").get(), -1);
    own.reset();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "the studio service did not start: quorl-serving.so is in none of /nowhere"),
              std::string::npos);
}

}  // namespace
}  // namespace quorl::test
