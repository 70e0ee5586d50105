// libFuzzer target for the saved-file loader. Whatever the bytes of data.ini,
// loading them must keep every field within what the game can write, touch
// no field that is not saved, and give a state that saves to a whole file of
// 159 keys and reloads to exactly itself.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "online/player_name.h"
#include "runtime/save_text.h"

namespace {

using namespace quorl;

GameState startup() {
    GameState s;
    set_startup_values(s, 1798000000);
    return s;
}

bool in(double v, double lo, double hi, bool whole = false) {
    return v >= lo && v <= hi && (!whole || v == std::floor(v));
}

// The first field outside what the game can write, or null.
const char* out_of_range(const GameState& s) {
    if (name_chars(s.name) > kMaxNameChars) return "name";
    if (s.difficulty != "Easy" && s.difficulty != "Medium" && s.difficulty != "Hard") return "difficulty";
    if (!in(s.mode, 1, 2, true)) return "mode";
    if (!in(s.music, 0, 2, true)) return "music";
    if (!in(s.lastmusic, 1, 2, true)) return "lastmusic";
    if (!in(s.totalpts, 0, 50 * 300)) return "totalpts";
    if (!in(s.stars, 0, 1e6, true)) return "stars";
    if (!in(s.pushed, 0, 253402300799)) return "pushed";
    if (!in(s.rate, 0, 3, true)) return "rate";
    for (int i = 0; i < kCategorySlots; ++i) {
        if (!in(s.CategoryLocked[i], 0, 1, true)) return "CategoryLocked";
        if (!in(s.CategoryScore[i], 0, 300)) return "CategoryScore";
        if (!in(s.CategoryMedal[i], 0, 5, true)) return "CategoryMedal";
    }
    return nullptr;
}

// Bit for bit, so that 0 and -0 differ.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_saved_fields(const GameState& a, const GameState& b) {
    bool same_lists = true;
    for (int i = 0; i < kCategorySlots; ++i)
        same_lists = same_lists && same(a.CategoryLocked[i], b.CategoryLocked[i]) &&
                     same(a.CategoryScore[i], b.CategoryScore[i]) &&
                     same(a.CategoryMedal[i], b.CategoryMedal[i]);
    return same_lists && a.name == b.name && a.difficulty == b.difficulty && same(a.mode, b.mode) &&
           same(a.music, b.music) && same(a.lastmusic, b.lastmusic) && same(a.totalpts, b.totalpts) &&
           same(a.stars, b.stars) && same(a.pushed, b.pushed) && same(a.rate, b.rate);
}

bool unsaved_fields_untouched(const GameState& s) {
    const GameState fresh = startup();
    return s.online == fresh.online && s.quiz == fresh.quiz && s.quizno == fresh.quizno &&
           s.points == fresh.points && s.adshow == fresh.adshow && s.backroom == fresh.backroom;
}

int lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "loader invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameState loaded = startup();
    load_text(loaded, std::string_view(reinterpret_cast<const char*>(data), size));
    if (const char* field = out_of_range(loaded)) broken(field);
    if (!unsaved_fields_untouched(loaded)) broken("a field that is not saved changed");

    const std::string text = save_text(loaded);
    // 159 keys, two section headers and the blank line between them.
    if (lines(text) != 162) broken("the saved file is not 159 keys");
    GameState again = startup();
    load_text(again, text);
    if (!same_saved_fields(loaded, again)) broken("a loaded state does not reload to itself");
    if (save_text(again) != text) broken("a reloaded state saves differently");
    return 0;
}
