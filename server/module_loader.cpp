#include "server/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#ifndef QUORL_INSTALLED_MODULES
#define QUORL_INSTALLED_MODULES ""  // from the program's folder, ':' between
#endif
#ifndef QUORL_BUILD_MODULES
#define QUORL_BUILD_MODULES ""  // looked in only by programs of the build tree
#endif
#ifndef QUORL_BUILD_TREE
#define QUORL_BUILD_TREE ""
#endif

namespace quorl::service {

std::vector<std::string> module_dirs() {
    namespace fs = std::filesystem;
    std::vector<std::string> dirs;
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    bool built_here = false;
    if (n > 0) {
        exe[n] = '\0';
        const fs::path here = fs::path(exe).parent_path();
        const std::string installed = QUORL_INSTALLED_MODULES;
        for (std::size_t at = 0; at < installed.size();) {
            std::size_t end = installed.find(':', at);
            if (end == std::string::npos) end = installed.size();
            if (end > at) dirs.push_back((here / installed.substr(at, end - at)).lexically_normal().string());
            at = end + 1;
        }
        dirs.push_back(here.string());
        std::error_code ec;
        const std::string tree = fs::weakly_canonical(QUORL_BUILD_TREE, ec).string() + "/";
        built_here = *QUORL_BUILD_TREE && !ec && std::string(exe).rfind(tree, 0) == 0;
    }
    // An installed program never looks where it was built.
    if (built_here) dirs.push_back(QUORL_BUILD_MODULES);
    // Each once, in its first place (the program may sit in one of the others).
    std::vector<std::string> once;
    for (auto& d : dirs)
        if (std::find(once.begin(), once.end(), d) == once.end()) once.push_back(std::move(d));
    return once;
}

const void* Module::table(std::string* why) {
    std::lock_guard lock(mutex_);
    if (!tried_) {
        tried_ = true;
        std::string path;
        for (const auto& dir : dirs_) {
            std::error_code ec;
            if (std::filesystem::exists(dir + "/" + file_, ec)) {
                path = dir + "/" + file_;
                break;
            }
        }
        if (path.empty()) {
            why_ = file_ + " is in none of";
            for (const auto& dir : dirs_) why_ += " " + dir;
        } else if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); !handle) {
            why_ = std::string("cannot load ") + ::dlerror();
        } else {
            // Kept open for the life of the process: its code and the objects
            // it made are in use until exit.
            ::dlerror();
            auto entry = reinterpret_cast<ModuleEntry>(::dlsym(handle, entry_.c_str()));
            if (!entry) {
                const char* e = ::dlerror();
                why_ = "cannot load " + (e ? std::string(e) : path + ": " + entry_ + " is null");
            } else if (!(table_ = entry(kModuleAbi))) {
                why_ = path + " was built for another version of the program";
            }
        }
        if (!table_) std::fprintf(stderr, "%s: %s\n", who_.c_str(), why_.c_str());
    }
    if (!table_ && why) *why = why_;
    return table_;
}

}  // namespace quorl::service
