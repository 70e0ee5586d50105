#include "server/service.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "server/report_routes.h"

namespace quorl::service {

namespace {

std::string or_default(const std::string& dir, const char* sub) {
    return dir.empty() ? default_data_folder(sub) : dir;
}

// The game's own service reads the ads and the icon drawn ahead with them,
// and keeps those it draws itself in its data folder, so that the game does
// not load the SVG renderer and its fonts for them.
DrawnDirs drawn_dirs(const Options& o) {
    if (!o.quick_start) return {};
    return {default_data_folder("drawn"),
            o.data_dir.empty() ? "" : (std::filesystem::path(o.data_dir) / "drawn").string()};
}

}  // namespace

std::string default_data_folder(const std::string& sub) {
    namespace fs = std::filesystem;
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        fs::path installed = fs::path(exe).parent_path() / ".." / "share" / "quorl-service" / sub;
        std::error_code ec;
        if (fs::is_directory(installed, ec)) return installed.lexically_normal().string();
    }
    return std::string(QUORL_SERVICE_SOURCE) + "/data/" + sub;
}

Service::Service(const Options& o)
    : options_(o),
      store_(open_store(o.database_url, o.data_dir)),
      pictures_(default_data_folder("art"), !o.quick_start, drawn_dirs(o)),
      ads_(or_default(o.ads_dir, "ads"), !o.quick_start, drawn_dirs(o)) {}

std::shared_ptr<const std::string> Service::entries_json(const std::string& board, long first, long last) {
    PagePtr page = store_->entries(board, first, last);
    const std::string key = board + "/" + std::to_string(first) + "/" + std::to_string(last);
    {
        std::lock_guard lock(answers_mutex_);
        auto it = answers_.find(key);
        if (it != answers_.end() && it->second.page == page) return it->second.json;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : page->entries)
        list.push_back({{"rank", e.rank}, {"player_id", e.player_id}, {"name", e.name}, {"score", e.score}});
    auto json = std::make_shared<const std::string>(
        nlohmann::json{{"leaderboard", board}, {"count", page->count}, {"entries", list}}.dump());
    std::lock_guard lock(answers_mutex_);
    if (answers_.size() >= 256) answers_.clear();
    answers_[key] = {page, json};
    return json;
}

bool Service::count_sign_in(const std::string& address, Seconds now) {
    std::string key = address;
    in6_addr v6{};
    if (address.find(':') != std::string::npos && inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        // One /64 is one household's.
        char text[48];
        const unsigned char* b = v6.s6_addr;
        std::snprintf(text, sizeof text, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", b[0], b[1], b[2], b[3], b[4], b[5],
                      b[6], b[7]);
        key = text;
    }
    return store_->count_sign_in(key, options_.sign_ins_per_minute, now);
}

void Service::install(Router& server) {
    install_common_handlers(server, options_);
    install_api_routes(server, *this);
    install_web_paths(server, *this);
    install_report_routes(server, *this);
    install_play_files(server, options_.play_dir);
}

}  // namespace quorl::service
