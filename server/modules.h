// The service's two loadable modules (module_loader.h). Drawing (cairo,
// pango, librsvg) and the PostgreSQL store (libpqxx) are opened the first
// time they are needed. The Store's own calls may throw (std::exception and
// below) as in-process code does.
#pragma once

#include <memory>
#include <string>

#include "server/module_loader.h"
#include "server/store.h"

namespace quorl::service {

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

// The process's modules, from module_dirs(); nullptr and the reason when
// one cannot be loaded.
const DrawingModule* drawing_module(std::string* why);
const PostgresModule* postgres_module(std::string* why);

}  // namespace quorl::service
