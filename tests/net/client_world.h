// The desktop's network clients put together as the shell does, with what
// they hand back kept for a test to read.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/desktop_net.h"
#include "platform/file_storage.h"
#include "platform/sdl/sdl_image_store.h"
#include "tests/net/wait.h"

namespace quorl::test {

class Lines final : public Log {
public:
    void line(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

inline std::string fresh_dir(const std::string& name) {
    std::string dir = ::testing::TempDir() + "/net-" + name + "-" + std::to_string(::getpid());
    std::system(("rm -rf '" + dir + "'").c_str());
    make_dirs(dir);
    return dir;
}

// One desktop's network clients, as the shell puts them together.
struct Client {
    Client(const std::string& host, const std::string& dir, const std::string& authorities = "") {
        DesktopNetOptions o;
        o.studio_host = host;
        o.studio_authorities = authorities;
        o.leaderboard = "CgkQuorlQuizTotalPoints";
        o.data_dir = dir;
        o.decode_picture = [this](const std::string& key, std::string_view b, const ImageHeader& h) {
            return images.decode(key, b, h);
        };
        o.open_link = [this](const std::string& url) { opened.push_back(url); };
        o.tell = [this](const std::string& text) { told.push_back(text); };
        net = std::make_unique<DesktopNet>(std::move(o), log, replies);
    }
    DesktopGameService& game() { return net->game_service(); }
    // Waits for this many replies in all.
    bool wait_replies(std::size_t n) {
        return pump_until(net->fetcher(), [&] { return replies.size() >= n; }, std::chrono::seconds(10));
    }
    bool idle() {
        return pump_until(net->fetcher(), [&] { return net->fetcher().outstanding() == 0; },
                          std::chrono::seconds(10));
    }
    Json reply(std::size_t i) const { return replies.at(i).body; }

    SdlImageStore images;
    Lines log;
    std::vector<Reply> replies;
    std::vector<std::string> opened;
    // What the player was told in the window.
    std::vector<std::string> told;
    std::unique_ptr<DesktopNet> net;
};

}  // namespace quorl::test
