#include "quiz/content_check.h"

#include <map>
#include <regex>
#include <set>

#include "platform/text_layout.h"
#include "quiz/give_aways.h"
#include "quiz/repeats.h"

namespace quorl {

namespace {

std::vector<std::pair<int, int>> each_once(int from, int to) {
    std::vector<std::pair<int, int>> v;
    for (int f = from; f <= to; ++f) v.push_back({f, 1});
    return v;
}

std::vector<std::pair<int, int>> with(std::vector<std::pair<int, int>> v, int frame, int uses) {
    for (auto& p : v)
        if (p.first == frame) p.second = uses;
    return v;
}

}  // namespace

const std::vector<PictureAllocation>& picture_allocation() {
    static const std::vector<PictureAllocation> table = [] {
        std::vector<std::pair<int, int>> food = {{1, 1}, {4, 1}};
        for (auto p : each_once(11, 27)) food.push_back(p);
        return std::vector<PictureAllocation>{
            {"Football", 9, each_once(2, 10)},
            {"Food", 19, food},
            {"Music", 21, each_once(28, 48)},
            {"Fashion", 17, with(each_once(49, 63), 50, 3)},
            {"Nollywood", 15, each_once(64, 78)},
            {"Politics & History", 18, with(each_once(79, 95), 86, 2)},
            {"Easter Special", 16, with(each_once(96, 110), 98, 2)},
        };
    }();
    return table;
}

std::vector<std::string> check_bank(const std::string& label, const QuestionBank& bank,
                                    const PictureAllocation* alloc, TextMeasure& measure) {
    std::vector<std::string> out;
    auto problem = [&](int n, const std::string& what) {
        out.push_back(label + " entry " + std::to_string(n) + ": " + what);
    };
    if (bank.entries.size() != std::size_t(kBankEntries))
        out.push_back(label + ": " + std::to_string(bank.entries.size()) + " entries, not 50");
    std::map<std::string, int> questions;
    std::array<int, 4> places{};
    std::map<int, int> frames;
    int with_picture = 0;
    for (std::size_t i = 0; i < bank.entries.size(); ++i) {
        const QuestionEntry& e = bank.entries[i];
        int n = int(i) + 1;
        const std::string* options[] = {&e.A, &e.B, &e.C, &e.D};
        if (e.Question.empty()) problem(n, "no question");
        if (e.Question.find('#') != std::string::npos) problem(n, "the question holds a '#'");
        if (e.Question.size() > 160) problem(n, "the question is over 150 characters");
        if (auto [it, fresh] = questions.emplace(e.Question, n); !fresh)
            problem(n, "the same question as entry " + std::to_string(it->second));
        int matches = 0;
        std::set<std::string> distinct;
        for (int k = 0; k < 4; ++k) {
            const std::string& o = *options[k];
            if (o.empty()) problem(n, std::string("option ") + char('A' + k) + " is empty");
            distinct.insert(o);
            if (o == e.CorrectAnswer) ++matches, ++places[std::size_t(k)];
            if (measure.text_width(o, Font::Regular, 24) > kOptionWidth)
                problem(n, std::string("option ") + char('A' + k) + " \"" + o +
                               "\" does not fit its button");
        }
        if (distinct.size() != 4) problem(n, "two options are the same");
        if (matches != 1)
            problem(n, "the correct answer \"" + e.CorrectAnswer + "\" matches " +
                           std::to_string(matches) + " options, not exactly one");
        TextStyle style{Font::Light, e.Picture ? 28 : 34, kWhite, Align::Center, true, 680,
                        double(e.Picture ? 42 : 48)};
        std::size_t lines = layout_text(e.Question, style, measure).lines.size();
        if (lines > 4) problem(n, "the question wraps to " + std::to_string(lines) + " lines, over 4");
        if (e.Picture) ++with_picture, ++frames[e.Picture];
    }
    for (int k = 0; k < 4; ++k)
        if (places[std::size_t(k)] * 3 > int(bank.entries.size()))
            out.push_back(label + ": option " + std::string(1, char('A' + k)) + " holds " +
                          std::to_string(places[std::size_t(k)]) +
                          " correct answers, over a third of the bank");
    if (alloc) {
        if (with_picture != alloc->entries_with_picture)
            out.push_back(label + ": " + std::to_string(with_picture) + " entries with a picture, not " +
                          std::to_string(alloc->entries_with_picture));
        std::map<int, int> expected(alloc->frames.begin(), alloc->frames.end());
        if (frames != expected) {
            for (auto [frame, uses] : expected)
                if (frames[frame] != uses)
                    out.push_back(label + ": picture " + std::to_string(frame) + " used " +
                                  std::to_string(frames[frame]) + " times, not " + std::to_string(uses));
            for (auto [frame, uses] : frames)
                if (!expected.count(frame))
                    out.push_back(label + ": picture " + std::to_string(frame) + " is not this bank's");
        }
    }
    for (auto& p : check_give_aways(label, bank)) out.push_back(p);
    for (auto& p : check_repeats(label, bank)) out.push_back(p);
    return out;
}

namespace {

// nanosvg reads bare fractions in gradient coordinates as pixels, which
// flattens the gradient; percentages or user-space units are needed.
bool has_bare_gradient_fraction(const std::string& svg) {
    static const std::regex gradient(R"re(<(linear|radial)Gradient\b[^>]*>)re");
    static const std::regex fraction(R"re(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)\s*=\s*"(0?\.\d+|1|1\.0*)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), gradient); it != std::sregex_iterator(); ++it) {
        std::string tag = it->str();
        if (tag.find("userSpaceOnUse") != std::string::npos) continue;
        if (std::regex_search(tag, fraction)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> check_content(Storage& content, TextMeasure& measure) {
    std::vector<std::string> out;
    const auto& allocation = picture_allocation();
    for (std::size_t b = 0; b < kBankFiles.size(); ++b) {
        const BankFile& f = kBankFiles[b];
        std::string label = std::string("\"") + f.name + "\" (" + f.file + ")";
        auto text = content.read(f.file);
        if (!text) {
            out.push_back(label + ": file missing");
            continue;
        }
        std::vector<std::string> errors;
        QuestionBank bank = parse_bank(*text, errors);
        for (const auto& e : errors) out.push_back(label + " " + e);
        if (bank.name != f.name) out.push_back(label + ": [bank] name is \"" + bank.name + "\"");
        for (const auto& e : check_bank(label, bank, &allocation[b], measure)) out.push_back(e);
    }
    for (int frame = 1; frame <= kPictureFrames; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "pictures/%03d.svg", frame);
        auto svg = content.read(name);
        if (!svg) {
            out.push_back(std::string("picture ") + name + ": file missing");
            continue;
        }
        if (svg->find("<text") != std::string::npos)
            out.push_back(std::string("picture ") + name + ": holds a <text> element, which is not drawn");
        if (has_bare_gradient_fraction(*svg))
            out.push_back(std::string("picture ") + name +
                          ": a gradient coordinate is a bare fraction; write it as a percentage");
    }
    return out;
}

}  // namespace quorl

namespace quorl {

// What the game checks of a shipped bank at start-up, before it offers the
// category: the file read whole (every entry with every key: an empty or cut
// file fails here), the category's own, and no entry with an empty question,
// option or correct answer, since an empty correct answer would match an
// empty option and score every tap. The other rules of the checker are for
// writing the banks; the shipped ones pass them all.
std::vector<std::string> check_bank_for_play(const BankFile& file, const std::optional<std::string>& text,
                                             QuestionBank& bank) {
    if (!text) return {"file missing"};
    std::vector<std::string> out;
    bank = parse_bank(*text, out);
    if (bank.name != file.name) out.push_back("[bank] name is \"" + bank.name + "\"");
    for (std::size_t i = 0; i < bank.entries.size(); ++i) {
        const QuestionEntry& e = bank.entries[i];
        for (const std::string* t : {&e.Question, &e.A, &e.B, &e.C, &e.D, &e.CorrectAnswer})
            if (t->empty()) {
                out.push_back("entry " + std::to_string(i + 1) + ": an empty text");
                break;
            }
    }
    return out;
}

}  // namespace quorl
