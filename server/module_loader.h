// Loadable modules and how they are found. Parts of the program that pull in
// large libraries live in modules of their own, opened the first time they
// are needed, so that the game does not map those libraries at start.
//
// Each module has one C entry point that hands back a table of functions.
// A module and the program that opens it are built together by the same
// compiler against the same libstdc++, so std::string, std::unique_ptr and
// virtual calls cross the boundary as they are; a table's functions report
// failure in words rather than by throwing. Change a table's layout and
// kModuleAbi goes up with it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#define QUORL_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

namespace quorl::service {

inline constexpr int kModuleAbi = 3;

// What an entry point is: given the kModuleAbi the program was built with,
// its table, or nullptr when the module was built for another.
using ModuleEntry = const void* (*)(int abi);

// Where modules are looked for, in order, all fixed when the program is
// built: the installed module folder found from the running program (so an
// install tree works wherever it is put), the running program's own folder,
// and, for a program run from the build tree, the build tree's module folder.
std::vector<std::string> module_dirs();

// A module opened once, on the first table(), and never closed. Safe to
// share between threads.
class Module {
public:
    // `who` starts the line logged when it cannot be loaded.
    Module(std::string file, std::string entry, std::vector<std::string> dirs, std::string who = "quorl-service")
        : file_(std::move(file)), entry_(std::move(entry)), dirs_(std::move(dirs)), who_(std::move(who)) {}
    // The module's table, or nullptr with the reason in *why (logged once,
    // on the failed load; the same reason every later call).
    const void* table(std::string* why);

private:
    std::mutex mutex_;
    bool tried_ = false;
    const void* table_ = nullptr;
    std::string why_;
    std::string file_, entry_;
    std::vector<std::string> dirs_;
    std::string who_;
};

}  // namespace quorl::service
