#include "runtime/save_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/number_text.h"
#include "runtime/ini_lines.h"
#include "runtime/name_length.h"

namespace quorl {

namespace {

// A stored text value is cut, on a character boundary, to fit one line of
// what the reader takes; longer lines cannot come from the game.
constexpr std::size_t kMaxStored = kMaxIniLine - 20;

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

// The file's 159 keys by slot: the nine of [Player] in the order they are
// written, then the three lists of [Categories], index by index.
constexpr int kPlayerKeys = 9;
constexpr int kKeys = kPlayerKeys + 3 * kCategorySlots;
constexpr int kNameSlot = 0, kDifficultySlot = 4;
constexpr const char* kPlayerNames[kPlayerKeys] = {
    "name", "mode", "music", "lastmusic", "difficulty", "totalpts", "stars", "pushed", "rate"};

struct PlayerNumber {
    int slot;
    double GameState::*field;
    Range range;
};
constexpr PlayerNumber kPlayerNumbers[] = {
    {1, &GameState::mode, {1, 2, true}},
    {2, &GameState::music, {0, 2, true}},
    {3, &GameState::lastmusic, {1, 2, true}},
    {5, &GameState::totalpts, {0, kCategorySlots * kBestScore, false}},
    {6, &GameState::stars, {0, kMostStars, true}},
    {7, &GameState::pushed, {0, kLastDateTime, false}},
    {8, &GameState::rate, {0, 3, true}},
};

using List = std::array<double, kCategorySlots>;
constexpr const char* kListNames[] = {"CategoryLocked", "CategoryScore", "CategoryMedal"};
constexpr List GameState::*kLists[] = {&GameState::CategoryLocked, &GameState::CategoryScore,
                                       &GameState::CategoryMedal};
constexpr Range kListRanges[] = {{0, 1, true}, {0, kBestScore, false}, {0, 5, true}};

int list_slot(int index, int which) { return kPlayerKeys + 3 * index + which; }

const std::array<std::string, kKeys>& key_names() {
    static const std::array<std::string, kKeys> names = [] {
        std::array<std::string, kKeys> n;
        for (int k = 0; k < kPlayerKeys; ++k) n[std::size_t(k)] = kPlayerNames[k];
        // The index in the number text, without a separator: CategoryScore12.
        for (int i = 0; i < kCategorySlots; ++i)
            for (int which = 0; which < 3; ++which)
                n[std::size_t(list_slot(i, which))] = kListNames[which] + number_text(i);
        return n;
    }();
    return names;
}

const std::unordered_map<std::string_view, int>& slot_by_name() {
    static const std::unordered_map<std::string_view, int> slots = [] {
        std::unordered_map<std::string_view, int> m;
        for (int k = 0; k < kKeys; ++k) m.emplace(key_names()[std::size_t(k)], k);
        return m;
    }();
    return slots;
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

void put(std::string& out, const std::string& key, const std::string& value) {
    out += key;
    out += '=';
    out += value;
    out += '\n';
}

// What a file holds for each key: the value from the key's own section, and
// the last value under any section, for a file whose header is damaged.
struct Stored {
    std::array<std::optional<std::string>, kKeys> own, any;

    const std::string* find(int slot) const {
        const auto& v = own[std::size_t(slot)] ? own[std::size_t(slot)] : any[std::size_t(slot)];
        return v ? &*v : nullptr;
    }
};

int collect(void* user, const char* section, const char* name, const char* value) {
    auto it = slot_by_name().find(name);
    // Keys the game does not know are not carried over.
    if (it == slot_by_name().end()) return 1;
    auto& stored = *static_cast<Stored*>(user);
    const std::size_t slot = std::size_t(it->second);
    const char* home = it->second < kPlayerKeys ? "Player" : "Categories";
    // A later duplicate of a key wins, as it would in a hand-edited file.
    if (std::strcmp(section, home) == 0) stored.own[slot] = value ? value : "";
    stored.any[slot] = value ? value : "";
    return 1;
}

void number(const std::string* text, Range range, double& field) {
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
    std::array<std::string, kPlayerKeys> player;
    player[kNameSlot] = stored_text(capped_name(s.name));
    player[kDifficultySlot] = stored_text(s.difficulty);
    for (const PlayerNumber& p : kPlayerNumbers) player[std::size_t(p.slot)] = exact_number_text(s.*p.field);

    std::string out;
    out.reserve(4096);
    // Each section is written once.
    out += "[Player]\n";
    for (int k = 0; k < kPlayerKeys; ++k) put(out, key_names()[std::size_t(k)], player[std::size_t(k)]);
    out += "\n[Categories]\n";
    for (int i = 0; i < kCategorySlots; ++i)
        for (int which = 0; which < 3; ++which)
            put(out, key_names()[std::size_t(list_slot(i, which))],
                exact_number_text((s.*kLists[which])[std::size_t(i)]));
    return out;
}

void load_text(GameState& s, std::string_view bytes) {
    Stored stored;
    parse_ini_text(bytes, collect, &stored);

    if (auto* v = stored.find(kNameSlot)) s.name = capped_name(decode_text_value(*v));
    if (auto* v = stored.find(kDifficultySlot)) {
        std::string d = decode_text_value(*v);
        // A quiz run divides by the points of the difficulty, so only the
        // three known ones are taken.
        if (d == "Easy" || d == "Medium" || d == "Hard") s.difficulty = d;
    }
    for (const PlayerNumber& p : kPlayerNumbers) number(stored.find(p.slot), p.range, s.*p.field);
    for (int i = 0; i < kCategorySlots; ++i)
        for (int which = 0; which < 3; ++which)
            number(stored.find(list_slot(i, which)), kListRanges[which],
                   (s.*kLists[which])[std::size_t(i)]);
}

}  // namespace quorl
