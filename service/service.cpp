#include "service/service.h"

#include <unistd.h>

#include <filesystem>

namespace quorl::service {

namespace {

std::string or_default(const std::string& dir, const char* sub) {
    return dir.empty() ? default_data_folder(sub) : dir;
}

}  // namespace

std::string default_data_folder(const std::string& sub) {
    namespace fs = std::filesystem;
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        fs::path installed = fs::path(exe).parent_path() / ".." / "share" / "quorl-quiz" / "service" / sub;
        std::error_code ec;
        if (fs::is_directory(installed, ec)) return installed.lexically_normal().string();
    }
    return std::string(QUORL_SERVICE_SOURCE) + "/" + sub;
}

Service::Service(const Options& o)
    : options_(o),
      store_(open_store(o.database_url, o.data_dir)),
      pictures_(default_data_folder("art")),
      ads_(or_default(o.ads_dir, "ads")) {}

void Service::install(httplib::Server& server) {
    install_common_handlers(server, options_);
    install_api_routes(server, *this);
    install_web_paths(server, *this);
    install_play_files(server, options_.play_dir);
}

}  // namespace quorl::service
