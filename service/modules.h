// The service's two loadable modules and how they are found. Drawing
// (cairo, pango, librsvg) and the PostgreSQL store (libpqxx) live in modules
// of their own, opened the first time they are needed, so that the game,
// which runs the service in-process, does not map those libraries at start.
//
// Each module has one C entry point that hands back a table of functions.
// The module and the service are built together by the same compiler
// against the same libstdc++, so std::string, std::unique_ptr and the
// Store's virtual calls cross the boundary as they are; the table's
// functions report failure in words rather than by throwing, but the
// Store's own calls may throw (std::exception and below) as in-process
// code does. Change a table's layout and kModuleAbi goes up with it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "service/store.h"

#define QUORL_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

namespace quorl::service {

inline constexpr int kModuleAbi = 1;

// quorl-drawing.so. Each call draws one picture (one at a time across the
// process) and returns true with its PNG bytes in *out, or false with the
// reason in *out.
struct DrawingModule {
    // An SVG document drawn at w x h.
    bool (*svg_to_png)(const std::string& svg, int w, int h, std::string* out);
    // A 128 x 128 avatar from the 64 hex digits of a digest.
    bool (*avatar)(const std::string& digest_hex, std::string* out);
    // 1200 x 630: the text over the card's SVG.
    bool (*share_card)(const std::string& card_svg, const std::string& text, std::string* out);
};
inline constexpr const char* kDrawingFile = "quorl-drawing.so";
inline constexpr const char* kDrawingEntry = "quorl_drawing_module";

// quorl-postgres.so. open: the store, migrated, or nullptr with the reason
// in *why.
struct PostgresModule {
    std::unique_ptr<Store> (*open)(const std::string& url, int connections, std::string* why);
};
inline constexpr const char* kPostgresFile = "quorl-postgres.so";
inline constexpr const char* kPostgresEntry = "quorl_postgres_module";

// What an entry point is: given the kModuleAbi the service was built with,
// its table, or nullptr when the module was built for another.
using ModuleEntry = const void* (*)(int abi);

// Where modules are looked for, in order, all fixed when the service is
// built: the installed module folder found from the running program (so an
// install tree works wherever it is put), the running program's own folder,
// and, for a program run from the build tree, the build tree's module folder.
std::vector<std::string> module_dirs();

// A module opened once, on the first table(), and never closed. Safe to
// share between threads.
class Module {
public:
    Module(std::string file, std::string entry, std::vector<std::string> dirs)
        : file_(std::move(file)), entry_(std::move(entry)), dirs_(std::move(dirs)) {}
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
};

// The process's modules, from module_dirs(); nullptr and the reason when
// one cannot be loaded.
const DrawingModule* drawing_module(std::string* why);
const PostgresModule* postgres_module(std::string* why);

}  // namespace quorl::service
