#include "quiz/question_bank.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/number_text.h"
#include "quiz/content_check.h"
#include "runtime/game.h"
#include "runtime/ini_lines.h"

namespace quorl {

const std::array<BankFile, 7> kBankFiles = {{
    {"Football", "questions/football.ini"},
    {"Food", "questions/food.ini"},
    {"Music", "questions/music.ini"},
    {"Fashion", "questions/fashion.ini"},
    {"Nollywood", "questions/nollywood.ini"},
    {"Politics & History", "questions/politics_history.ini"},
    {"Easter Special", "questions/easter_special.ini"},
}};

namespace {

struct Parse {
    QuestionBank bank;
    std::vector<std::string>* errors;
    std::vector<std::vector<std::string>> seen;  // keys met per entry
};

const char* const kKeys[] = {"Picture", "Question", "A", "B", "C", "D", "CorrectAnswer", "Note"};

// A whole number from lo to hi. The range is tested before the number is
// cast, since casting one beyond int's range (1e300) is undefined.
bool whole_in(std::optional<double> v, int lo, int hi) {
    return v && *v >= lo && *v <= hi && *v == std::floor(*v);
}

int on_value(void* user, const char* section, const char* name, const char* value) {
    auto& p = *static_cast<Parse*>(user);
    std::string sec = section, key = name, val = value ? value : "";
    if (sec == "bank") {
        if (key == "name") p.bank.name = val;
        return 1;
    }
    auto n = parse_number(sec);
    if (!whole_in(n, 1, kBankEntries)) {
        p.errors->push_back("section [" + sec + "] is not an entry number 1 to 50");
        return 1;
    }
    int index = int(*n);
    auto& keys = p.seen[std::size_t(index)];
    if (std::find(keys.begin(), keys.end(), key) != keys.end())
        p.errors->push_back("entry " + sec + ": key " + key + " given twice");
    keys.push_back(key);
    QuestionEntry& e = p.bank.entries[std::size_t(index - 1)];
    if (key == "Picture") {
        auto pic = parse_number(val);
        if (!whole_in(pic, 0, kPictureFrames))
            p.errors->push_back("entry " + sec + ": Picture must be 0 to 110");
        else
            e.Picture = int(*pic);
    } else if (key == "Question") {
        e.Question = val;
    } else if (key == "CorrectAnswer") {
        e.CorrectAnswer = val;
    } else if (key == "A") {
        e.A = val;
    } else if (key == "B") {
        e.B = val;
    } else if (key == "C") {
        e.C = val;
    } else if (key == "D") {
        e.D = val;
    } else if (key == "Note") {
        e.Note = val;
    } else {
        p.errors->push_back("entry " + sec + ": unknown key " + key);
    }
    return 1;
}

}  // namespace

QuestionBank parse_bank(const std::string& text, std::vector<std::string>& errors) {
    Parse p;
    p.errors = &errors;
    p.bank.entries.resize(kBankEntries);
    p.seen.resize(kBankEntries + 1);
    std::vector<int> skipped;
    parse_ini_text(text, on_value, &p, &skipped);
    for (int line : skipped)
        errors.push_back("line " + std::to_string(line) + " is longer than " +
                         std::to_string(kMaxIniLine) + " bytes and was not read");
    for (int i = 1; i <= kBankEntries; ++i)
        for (const char* key : kKeys)
            if (std::find(p.seen[std::size_t(i)].begin(), p.seen[std::size_t(i)].end(), key) ==
                p.seen[std::size_t(i)].end())
                errors.push_back("entry " + std::to_string(i) + ": no " + key);
    return p.bank;
}

void check_banks(Game& game) {
    auto banks = std::make_shared<QuestionBanks>();
    for (const BankFile& f : kBankFiles) {
        std::optional<std::string> text;
        if (game.platform.content) text = game.platform.content->read(f.file);
        QuestionBank bank;
        std::vector<std::string> problems = check_bank_for_play(f, text, bank);
        if (problems.empty()) {
            banks->playable.emplace(f.name, std::move(bank));
        } else if (game.platform.log) {
            std::string more = problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : "";
            game.platform.log->line(std::string("Question bank \"") + f.name + "\" (" + f.file +
                                    ") is damaged and not offered: " + problems.front() + more);
        }
    }
    game.banks = std::move(banks);
}

const QuestionBank* find_bank(Game& game, const std::string& name) {
    if (!game.banks) check_banks(game);
    auto it = game.banks->playable.find(name);
    return it == game.banks->playable.end() ? nullptr : &it->second;
}

void fun_Questions(Game& game, QuestionFields& q) {
    if (const QuestionBank* bank = find_bank(game, game.state.quiz)) {
        for (int n = 1; n <= kBankEntries; ++n) {
            const QuestionEntry& e = bank->entries[std::size_t(n - 1)];
            q.Picture[n] = e.Picture;
            q.Question[n] = e.Question;
            q.CorrectAnswer[n] = e.CorrectAnswer;
            q.A[n] = e.A;
            q.B[n] = e.B;
            q.C[n] = e.C;
            q.D[n] = e.D;
        }
    }
    std::array<int, kBankEntries> list;
    std::iota(list.begin(), list.end(), 1);
    game.rng.reseed(*game.platform.clock);
    // Fisher-Yates through std::shuffle: every order equally likely.
    std::shuffle(list.begin(), list.end(), game.rng.engine());
    for (int k = 1; k <= kRunQuestions; ++k) q.Order[k] = list[std::size_t(k - 1)];
}

}  // namespace quorl
