#include "app/save_text.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/ini_lines.h"
#include "app/number_text.h"
#include "app/player_name.h"

namespace quorl {

namespace {

// A stored text value is cut, on a character boundary, to fit one line of
// what the reader takes; longer lines cannot come from the game.
constexpr std::size_t kMaxStored = kMaxIniLine - 20;

constexpr const char* kListNames[] = {"CategoryLocked", "CategoryScore", "CategoryMedal"};

// What the game can write into a number field. A stored value outside it is
// taken as damage and keeps the field's current value, as a value that is not
// a number does: a negative star count would lock every category for good, and
// a huge score would reach the leaderboard.
struct Range {
    double lo, hi;
    bool whole;
};

// 30 questions at Hard's 10 points.
constexpr double kBestScore = 300;
// Runs give at most 7 stars; invitations give one a friend, so the cap only
// stops numbers no player could reach.
constexpr double kMostStars = 1e6;
// 9999-12-31 23:59:59, in seconds since 1970 on the local calendar.
constexpr double kLastDateTime = 253402300799;

constexpr Range kMode{1, 2, true};
constexpr Range kMusic{0, 2, true};
constexpr Range kLastMusic{1, 2, true};
constexpr Range kTotal{0, kCategorySlots * kBestScore, false};
constexpr Range kStars{0, kMostStars, true};
constexpr Range kPushed{0, kLastDateTime, false};
constexpr Range kRate{0, 3, true};
constexpr Range kListRanges[] = {{0, 1, true}, {0, kBestScore, false}, {0, 5, true}};

std::array<double, kCategorySlots>& list(GameState& s, int which) {
    return which == 0 ? s.CategoryLocked : which == 1 ? s.CategoryScore : s.CategoryMedal;
}

bool needs_escape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '%' || c == '[' || c == ']' || c == '=' || c == ';' ||
           c == '#' || c == '"' || c == ':';
}

// The stored form of a text (see encode_text_value), cut to whole characters
// so that its line fits what the reader takes.
std::string stored_text(std::string_view raw) {
    std::string out = encode_text_value(raw);
    if (out.size() <= kMaxStored) return out;
    // Encoding never shortens a text, so no more than kMaxStored bytes can fit.
    std::size_t keep = std::min(raw.size(), kMaxStored + 1);
    while (keep > 0 && keep < raw.size() && (static_cast<unsigned char>(raw[keep]) & 0xC0) == 0x80) --keep;
    while (keep > 0 && encode_text_value(raw.substr(0, keep)).size() > kMaxStored) {
        --keep;
        while (keep > 0 && (static_cast<unsigned char>(raw[keep]) & 0xC0) == 0x80) --keep;
    }
    return encode_text_value(raw.substr(0, keep));
}

void put(std::string& out, const char* key, const std::string& value) {
    out += key;
    out += '=';
    out += value;
    out += '\n';
}

struct Stored {
    std::map<std::pair<std::string, std::string>, std::string> by_section;
    // The last value of each key name, whatever section it stood in.
    std::map<std::string, std::string> by_name;

    const std::string* find(const char* section, const std::string& key) const {
        if (auto it = by_section.find({section, key}); it != by_section.end()) return &it->second;
        if (auto it = by_name.find(key); it != by_name.end()) return &it->second;
        return nullptr;
    }
};

int collect(void* user, const char* section, const char* name, const char* value) {
    auto& stored = *static_cast<Stored*>(user);
    // A later duplicate of a key wins, as it would in a hand-edited file.
    stored.by_section[{section, name}] = value ? value : "";
    stored.by_name[name] = value ? value : "";
    return 1;
}

void number(const Stored& stored, const char* section, const std::string& key, Range range,
            double& field) {
    const std::string* text = stored.find(section, key);
    if (!text) return;
    auto v = parse_number(*text);
    if (!v || *v < range.lo || *v > range.hi || (range.whole && *v != std::floor(*v))) return;
    // Adding 0 turns a stored "-0" into 0.
    field = *v + 0.0;
}

}  // namespace

std::string encode_text_value(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        bool edge_blank = (c == ' ' || c == '\t') && (i == 0 || i + 1 == raw.size());
        if (needs_escape(c) || edge_blank) {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string decode_text_value(std::string_view s) {
    auto hexval = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexval(s[i + 1]) >= 0 && hexval(s[i + 2]) >= 0) {
            out += char(hexval(s[i + 1]) * 16 + hexval(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string save_text(const GameState& s) {
    std::string out;
    out.reserve(4096);
    // Each section is written once, its keys in the order they are read.
    out += "[Player]\n";
    put(out, "name", stored_text(capped_name(s.name)));
    put(out, "mode", exact_number_text(s.mode));
    put(out, "music", exact_number_text(s.music));
    put(out, "lastmusic", exact_number_text(s.lastmusic));
    put(out, "difficulty", stored_text(s.difficulty));
    put(out, "totalpts", exact_number_text(s.totalpts));
    put(out, "stars", exact_number_text(s.stars));
    put(out, "pushed", exact_number_text(s.pushed));
    put(out, "rate", exact_number_text(s.rate));
    out += "\n[Categories]\n";
    const std::array<double, kCategorySlots>* lists[] = {&s.CategoryLocked, &s.CategoryScore,
                                                          &s.CategoryMedal};
    for (int i = 0; i < kCategorySlots; ++i)
        for (int which = 0; which < 3; ++which)
            put(out, (std::string(kListNames[which]) + number_text(i)).c_str(),
                exact_number_text((*lists[which])[std::size_t(i)]));
    return out;
}

void load_text(GameState& s, std::string_view bytes) {
    Stored stored;
    parse_ini_text(bytes, collect, &stored);

    // The keys in their order: name, mode, the lists, music, lastmusic,
    // difficulty, totalpts, stars, pushed, rate.
    if (auto* v = stored.find("Player", "name")) s.name = capped_name(decode_text_value(*v));
    number(stored, "Player", "mode", kMode, s.mode);
    for (int i = 0; i < kCategorySlots; ++i)
        for (int which = 0; which < 3; ++which)
            number(stored, "Categories", std::string(kListNames[which]) + number_text(i),
                   kListRanges[which], list(s, which)[std::size_t(i)]);
    number(stored, "Player", "music", kMusic, s.music);
    number(stored, "Player", "lastmusic", kLastMusic, s.lastmusic);
    if (auto* v = stored.find("Player", "difficulty")) {
        std::string d = decode_text_value(*v);
        // A quiz run divides by the points of the difficulty, so only the
        // three known ones are taken.
        if (d == "Easy" || d == "Medium" || d == "Hard") s.difficulty = d;
    }
    number(stored, "Player", "totalpts", kTotal, s.totalpts);
    number(stored, "Player", "stars", kStars, s.stars);
    number(stored, "Player", "pushed", kPushed, s.pushed);
    number(stored, "Player", "rate", kRate, s.rate);
}

}  // namespace quorl
