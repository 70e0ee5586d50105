#include "quiz/give_aways.h"

#include <algorithm>

namespace quorl {

const std::vector<AllowedGiveAway>& allowed_give_aways() {
    // Each pair names the answer as a word of its own subject and tells
    // nothing of the question that has it as its answer.
    static const std::vector<AllowedGiveAway> table = {
        {"Fashion", {19, 36}, "names the Igbo for their headtie; says nothing of uli body art"},
        {"Fashion", {26, 36}, "names the Igbo for their red cap; says nothing of uli body art"},
        {"Fashion", {30, 36}, "names the Igbo for their isiagu shirt; says nothing of uli body art"},
    };
    return table;
}

namespace {

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Bytes of a multi-byte character count as letters, so "Glória" is one word.
bool word_byte(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// `words`, already lower case, stands in `text` with no letter or digit
// touching it on either side.
bool has_words(const std::string& text, const std::string& words) {
    if (words.empty()) return false;
    for (auto at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) {
        bool open = at == 0 || !word_byte(text[at - 1]);
        std::size_t end = at + words.size();
        bool close = end == text.size() || !word_byte(text[end]);
        if (open && close) return true;
    }
    return false;
}

std::size_t characters(const std::string& s) {
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool all_digits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A short answer such as "Aba" or "Oja" is met by chance in other words'
// company; a short number such as "36" is a fact.
bool telling(const std::string& answer) {
    return characters(answer) >= 4 || all_digits(answer);
}

std::vector<std::string> wrong_options(const QuestionEntry& e) {
    std::vector<std::string> out;
    for (const std::string* o : {&e.A, &e.B, &e.C, &e.D})
        if (*o != e.CorrectAnswer) out.push_back(lower(*o));
    return out;
}

}  // namespace

std::vector<GiveAway> find_give_aways(const QuestionBank& bank) {
    std::vector<std::string> questions;
    for (const QuestionEntry& e : bank.entries) questions.push_back(lower(e.Question));
    std::vector<GiveAway> out;
    for (std::size_t j = 0; j < bank.entries.size(); ++j) {
        std::string answer = lower(bank.entries[j].CorrectAnswer);
        auto holding = std::count_if(questions.begin(), questions.end(),
                                     [&](const std::string& q) { return has_words(q, answer); });
        if (has_words(questions[j], answer)) out.push_back({int(j) + 1, int(j) + 1});
        // A word that runs through the bank, such as "Easter", tells nothing.
        if (holding > 3 || !telling(answer)) continue;
        std::vector<std::string> wrong = wrong_options(bank.entries[j]);
        for (std::size_t i = 0; i < questions.size(); ++i) {
            if (i == j || !has_words(questions[i], answer)) continue;
            // With a wrong option beside it, the question names the choice, not the answer.
            bool hedged = std::any_of(wrong.begin(), wrong.end(),
                                      [&](const std::string& w) { return has_words(questions[i], w); });
            if (!hedged) out.push_back({int(i) + 1, int(j) + 1});
        }
    }
    std::sort(out.begin(), out.end(), [](GiveAway a, GiveAway b) {
        return a.question != b.question ? a.question < b.question : a.answer < b.answer;
    });
    return out;
}

std::vector<std::string> check_give_aways(const std::string& label, const QuestionBank& bank) {
    std::vector<GiveAway> allowed;
    for (const AllowedGiveAway& a : allowed_give_aways())
        if (bank.name == a.bank) allowed.push_back(a.pair);
    std::vector<std::string> out;
    std::vector<GiveAway> found = find_give_aways(bank);
    for (GiveAway g : found) {
        if (std::find(allowed.begin(), allowed.end(), g) != allowed.end()) continue;
        const std::string& answer = bank.entries[std::size_t(g.answer - 1)].CorrectAnswer;
        std::string where = label + " entry " + std::to_string(g.question) + ": ";
        if (g.question == g.answer)
            out.push_back(where + "the question holds its own answer \"" + answer + "\"");
        else
            out.push_back(where + "the question names \"" + answer + "\", the answer of entry " +
                          std::to_string(g.answer));
    }
    for (GiveAway a : allowed)
        if (std::find(found.begin(), found.end(), a) == found.end())
            out.push_back(label + ": the allowed pair of entries " + std::to_string(a.question) + " and " +
                          std::to_string(a.answer) + " is no longer found; drop it from the list");
    return out;
}

}  // namespace quorl
