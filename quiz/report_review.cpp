#include "quiz/report_review.h"

#include <algorithm>
#include <map>

#include "quiz/question_report.h"

namespace quorl {

namespace {

const char* reason_label(const std::string& code) {
    for (const ReportReason& r : kReportReasons)
        if (code == r.code) return r.label;
    return nullptr;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::optional<std::vector<EntryReports>> read_report_export(const std::string& json_text, std::string& error) {
    Json file = Json::parse(json_text, nullptr, false);
    if (file.is_discarded()) return error = "not JSON", std::nullopt;
    if (!file.is_object() || !file.contains("reports") || !file["reports"].is_array())
        return error = "not an export of reports: no \"reports\" list", std::nullopt;
    std::map<std::pair<std::string, int>, EntryReports> by_entry;
    int n = 0;
    // Newest first, as the service exports them.
    for (const Json& r : file["reports"]) {
        ++n;
        std::string where = "report " + std::to_string(n);
        if (!r.is_object()) return error = where + " is not an object", std::nullopt;
        auto text = [&](const char* key) -> std::optional<std::string> {
            auto it = r.find(key);
            if (it == r.end() || !it->is_string()) return std::nullopt;
            return it->get<std::string>();
        };
        auto entry = r.find("entry");
        if (entry == r.end() || !entry->is_number_integer() || entry->get<long>() < 1 || entry->get<long>() > 999)
            return error = where + " has no entry number", std::nullopt;
        auto bank = text("bank"), reason = text("reason"), question = text("question"), correct = text("correct");
        if (!bank || bank->empty()) return error = where + " has no bank", std::nullopt;
        if (!reason || !reason_label(*reason)) return error = where + " has no known reason", std::nullopt;
        if (!question || !correct) return error = where + " has no question or answer", std::nullopt;
        EntryReports& e = by_entry[{*bank, int(entry->get<long>())}];
        if (e.count == 0) {
            e.bank = *bank, e.entry = int(entry->get<long>());
            e.question = *question, e.correct = *correct;
            for (const ReportReason& rr : kReportReasons) e.reasons.push_back({rr.code, 0});
        }
        ++e.count;
        for (auto& [code, count] : e.reasons)
            if (code == *reason) ++count;
        if (auto note = text("text"); note && !note->empty()) e.notes.push_back(*note);
    }
    std::vector<EntryReports> out;
    for (auto& [key, e] : by_entry) out.push_back(std::move(e));
    std::stable_sort(out.begin(), out.end(), [](const EntryReports& a, const EntryReports& b) { return a.count > b.count; });
    return out;
}

std::vector<std::string> report_review_lines(const std::vector<EntryReports>& entries,
                                             const std::vector<QuestionBank>& banks) {
    std::vector<std::string> lines;
    int total = 0;
    for (const auto& e : entries) total += e.count;
    lines.push_back(std::to_string(total) + (total == 1 ? " report of " : " reports of ") +
                    std::to_string(entries.size()) + (entries.size() == 1 ? " entry" : " entries") +
                    ", the most reported first");
    for (const auto& e : entries) {
        std::string reasons;
        for (const auto& [code, count] : e.reasons) {
            if (count == 0) continue;
            if (!reasons.empty()) reasons += ", ";
            reasons += std::string(reason_label(code)) + " " + std::to_string(count);
        }
        lines.push_back(e.bank + " entry " + std::to_string(e.entry) + ": " + std::to_string(e.count) +
                        (e.count == 1 ? " report (" : " reports (") + reasons + ")");
        lines.push_back("  asked:  " + quoted(e.question));
        lines.push_back("  answer: " + quoted(e.correct));
        for (const auto& note : e.notes) lines.push_back("  note:   " + quoted(note));
        for (const QuestionBank& b : banks) {
            if (b.name != e.bank) continue;
            if (e.entry > int(b.entries.size())) {
                lines.push_back("  the bank has no such entry now");
            } else {
                const QuestionEntry& now = b.entries[std::size_t(e.entry) - 1];
                if (now.Question != e.question || now.CorrectAnswer != e.correct)
                    lines.push_back("  edited since: now " + quoted(now.Question) + ", answer " +
                                    quoted(now.CorrectAnswer));
            }
        }
    }
    return lines;
}

}  // namespace quorl
