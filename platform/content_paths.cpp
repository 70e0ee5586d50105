#include "platform/content_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/file_storage.h"

#ifndef QUORL_SOURCE_CONTENT
#define QUORL_SOURCE_CONTENT "content"
#endif
#ifndef QUORL_BUILD_CONTENT
#define QUORL_BUILD_CONTENT "content"
#endif
// Where an installed game's content lies, from the folder of its binary.
#ifndef QUORL_INSTALLED_CONTENT
#define QUORL_INSTALLED_CONTENT "../share/games/quorl-quiz/content"
#endif

namespace quorl {

namespace {

bool file_exists(const std::string& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0;
}

bool dir_exists(const std::string& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string exe_dir() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, std::size_t(n));
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

std::string ContentPaths::resolve(const std::string& relative) const {
    for (const auto& root : roots) {
        std::string p = root + "/" + relative;
        if (file_exists(p)) return p;
    }
    return roots.empty() ? relative : roots.front() + "/" + relative;
}

ContentPaths default_content_paths() {
    ContentPaths paths;
    if (const char* env = std::getenv("QUORL_CONTENT")) paths.roots.push_back(env);
    std::string base = exe_dir();
    // An installed game reads what was installed with it and nothing else:
    // never the tree it was once built from.
    std::string installed = base + QUORL_INSTALLED_CONTENT;
    if (!base.empty() && dir_exists(installed + "/questions")) {
        paths.roots.push_back(installed);
        return paths;
    }
    // Run from the build tree: the generated sounds beside the binary, then
    // the source tree's content.
    if (!base.empty()) paths.roots.push_back(base + "content");
    paths.roots.push_back(QUORL_BUILD_CONTENT);
    paths.roots.push_back(QUORL_SOURCE_CONTENT);
    return paths;
}

FileRead ContentStorage::read_file(const std::string& name, std::size_t max_bytes) {
    return read_plain_file(paths_.resolve(name), max_bytes);
}

}  // namespace quorl
