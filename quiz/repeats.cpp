#include "quiz/repeats.h"

#include <algorithm>
#include <map>
#include <set>

namespace quorl {

const std::vector<AllowedSubject>& allowed_subjects() {
    // Words that set the scene of a whole bank: each entry asks something
    // else about it, and none of them is an answer.
    static const std::vector<AllowedSubject> table = {
        {"Easter Special", "Jesus", "the Easter story's subject; asked of its events, never as an answer"},
        {"Football", "Super Eagles", "the men's team, named to say which team a question is about; no answer"},
        {"Football", "Super Falcons", "the women's team, named to say which team a question is about; no answer"},
        {"Football", "Africa Cup of Nations", "the continent's championship, asked of different years; no answer"},
    };
    return table;
}

namespace {

bool upper(char c) { return c >= 'A' && c <= 'Z'; }

bool word_byte(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || upper(c) || c == '-';
}

// Words that open or join a question, capitalised only by where they stand.
const std::set<std::string>& plain_words() {
    static const std::set<std::string> words = {
        "A", "An", "And", "As", "At", "By", "During", "For", "From", "How", "If", "In",
        "Is", "It", "Its", "Name", "Of", "On", "The", "These", "This", "To", "Was", "Were",
        "What", "When", "Where", "Which", "Who", "Whom", "Whose", "Why", "With"};
    return words;
}

// The names that place a question in this game's world, rather than say what
// it is about: every bank is Nigerian.
const std::set<std::string>& setting_words() {
    static const std::set<std::string> words = {
        "Africa", "African", "Hausa", "Igbo", "Lagos", "Nigeria", "Nigerian", "Nigerians", "Yoruba"};
    return words;
}

bool joins(const std::string& word) { return word == "of" || word == "the" || word == "and" || word == "de"; }

// The names a question holds: runs of capitalised words, joined by "of",
// "the" or "and" ("Africa Cup of Nations"), each once. A possessive ends a
// name ("Kunle Afolayan's October 1" holds "Kunle Afolayan" and "October"),
// and the words that open a question or only set the scene are no names. A
// name that opens the question goes to `opening`: a capital there may be the
// sentence's alone.
std::set<std::string> subjects_of(const std::string& question, const std::string& bank_name,
                                  std::string& opening) {
    std::set<std::string> out;
    std::vector<std::string> run;
    bool first = true;
    auto close = [&] {
        while (!run.empty() && joins(run.back())) run.pop_back();
        std::string name;
        for (const std::string& w : run) name += (name.empty() ? "" : " ") + w;
        bool at_start = first && !run.empty();
        if (!run.empty()) first = false;
        run.clear();
        if (name.size() < 3 || setting_words().count(name) || bank_name.find(name) != std::string::npos) return;
        if (at_start)
            opening = name;
        else
            out.insert(name);
    };
    for (std::size_t i = 0; i < question.size();) {
        if (!word_byte(question[i])) {
            // Only a space goes on inside a name; any other mark ends it.
            if (question[i] != ' ') close();
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < question.size() && word_byte(question[end])) ++end;
        std::string word = question.substr(i, end - i);
        i = end;
        bool possessive = false;
        for (const char* mark : {"'s", "\xE2\x80\x99s"}) {
            std::size_t n = std::string(mark).size();
            if (question.compare(end, n, mark) == 0 && (end + n == question.size() || !word_byte(question[end + n]))) {
                i = end + n;
                // "Women's World Cup" is one name.
                if (word == "Women" || word == "Men")
                    word += "'s";
                else
                    possessive = true;
            }
        }
        if (upper(word[0]) && !(run.empty() && plain_words().count(word)))
            run.push_back(word);
        else if (run.empty())
            first = false;
        else if (!run.empty() && joins(word))
            run.push_back(word);
        else
            close();
        if (possessive) close();
    }
    close();
    return out;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (upper(c)) c = char(c - 'A' + 'a');
    return s;
}

std::string entry_list(const std::vector<int>& entries) {
    std::string out;
    for (int n : entries) out += (out.empty() ? "" : ", ") + std::to_string(n);
    return out;
}

}  // namespace

std::vector<Repeat> find_repeats(const QuestionBank& bank) {
    std::map<std::set<std::string>, std::vector<int>> by_options;
    std::map<std::string, std::vector<int>> by_subject;
    std::vector<std::string> openings(bank.entries.size());
    for (std::size_t i = 0; i < bank.entries.size(); ++i) {
        const QuestionEntry& e = bank.entries[i];
        int n = int(i) + 1;
        by_options[{lower(e.A), lower(e.B), lower(e.C), lower(e.D)}].push_back(n);
        for (const std::string& s : subjects_of(e.Question, bank.name, openings[i])) by_subject[s].push_back(n);
    }
    // A name that opens a question counts where the bank names it elsewhere.
    for (std::size_t i = 0; i < openings.size(); ++i) {
        auto it = by_subject.find(openings[i]);
        if (it == by_subject.end()) continue;
        it->second.push_back(int(i) + 1);
        std::sort(it->second.begin(), it->second.end());
    }
    std::vector<Repeat> out;
    for (const auto& [options, entries] : by_options)
        if (int(entries.size()) > kMaxSameOptions) out.push_back({"", entries});
    std::sort(out.begin(), out.end(), [](const Repeat& a, const Repeat& b) { return a.entries < b.entries; });
    for (const auto& [subject, entries] : by_subject)
        if (int(entries.size()) > kMaxSameSubject) out.push_back({subject, entries});
    return out;
}

std::vector<std::string> check_repeats(const std::string& label, const QuestionBank& bank) {
    std::vector<std::string> allowed;
    for (const AllowedSubject& a : allowed_subjects())
        if (bank.name == a.bank) allowed.push_back(a.subject);
    std::vector<std::string> out;
    std::vector<Repeat> found = find_repeats(bank);
    for (const Repeat& r : found) {
        std::string where = label + " entries " + entry_list(r.entries) + ": ";
        if (r.subject.empty())
            out.push_back(where + "the same four options serve " + std::to_string(r.entries.size()) +
                          " entries (at most " + std::to_string(kMaxSameOptions) + ")");
        else if (std::find(allowed.begin(), allowed.end(), r.subject) == allowed.end())
            out.push_back(where + "\"" + r.subject + "\" is asked about in " + std::to_string(r.entries.size()) +
                          " questions (at most " + std::to_string(kMaxSameSubject) + ")");
    }
    for (const std::string& a : allowed)
        if (std::none_of(found.begin(), found.end(), [&](const Repeat& r) { return r.subject == a; }))
            out.push_back(label + ": the allowed subject \"" + a +
                          "\" is no longer in more than " + std::to_string(kMaxSameSubject) +
                          " questions; drop it from the list");
    return out;
}

}  // namespace quorl
