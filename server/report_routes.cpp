// Players' reports of questions: the game posts them under /api/v1/, and the
// studio reads them at /studio/reports (a page) and /studio/reports.json (the
// export), both behind the studio's credential.
#include "server/report_routes.h"

#include <algorithm>
#include <map>

#include "server/crypto.h"
#include "server/html_escape.h"
#include "server/http_reply.h"
#include "server/pages.h"
#include "server/text_rules.h"

namespace quorl::service {

namespace {

using httplib::Request;
using httplib::Response;

constexpr long kReportsShown = 10000;

// The texts a report's body carries, each checked; nothing after answering 400.
std::optional<ReportIn> report_body(const Request& req, Response& res) {
    auto body = json_body(req, res);
    if (!body) return std::nullopt;
    ReportIn r;
    auto text = [&](const char* key, std::string& out, bool (*valid)(std::string_view)) {
        auto it = body->find(key);
        if (it == body->end() || !it->is_string() || !valid(it->get<std::string>())) return false;
        out = it->get<std::string>();
        return true;
    };
    auto entry = body->find("entry");
    if (entry == body->end() || !entry->is_number_integer() || entry->get<long>() < 1 ||
        entry->get<long>() > kReportEntryMax) {
        send_error(res, 400, "bad_request", "The entry is a whole number from 1 to 999.");
        return std::nullopt;
    }
    r.entry = entry->get<long>();
    if (!text("bank", r.bank, valid_event_text) || !text("question", r.question, valid_report_question) ||
        !text("given", r.given, valid_report_answer) || !text("correct", r.correct, valid_report_answer)) {
        send_error(res, 400, "bad_request",
                   "Bank, question, given and correct are the texts the game showed, without control characters.");
        return std::nullopt;
    }
    if (!text("reason", r.reason, valid_report_reason)) {
        send_error(res, 400, "bad_request", "The reason is wrong_answer, unclear, typo or other.");
        return std::nullopt;
    }
    if (body->contains("text") && !text("text", r.text, valid_report_text)) {
        send_error(res, 400, "invalid_text", "The text is one line of at most 200 characters.");
        return std::nullopt;
    }
    return r;
}

void add_report(Service& s, const Request& req, Response& res) {
    auto hash = bearer_hash(req);
    if (!hash) return send_error(res, 401, "unauthorized", "Sign in again: the token is unknown or has ended.");
    auto report = report_body(req, res);
    if (!report) return;
    Seconds now = s.now();
    Outcome o = s.store().add_report(*hash, *report, now, {"report", s.options().reports_per_minute});
    if (o == Outcome::Unauthorized)
        return send_error(res, 401, "unauthorized", "Sign in again: the token is unknown or has ended.");
    if (o == Outcome::RateLimited) {
        res.set_header("Retry-After", std::to_string(60 - now % 60));
        return send_error(res, 429, "rate_limited", "Too many reports from this player; try again in a minute.");
    }
    send_json(res, 201, {{"reported", true}});
}

// Whether the request carries the studio's secret. A deployment without a
// credential has no studio pages: those answer 404, as anything unknown does.
enum class Studio { Absent, Refused, Open };

Studio studio_access(const Service& s, const Request& req) {
    const std::string& want = s.options().studio_key_sha256;
    if (want.empty()) return Studio::Absent;
    const std::string value = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (value.size() <= prefix.size() || value.compare(0, prefix.size(), prefix) != 0) return Studio::Refused;
    return same_digest(sha256_hex(value.substr(prefix.size())), want) ? Studio::Open : Studio::Refused;
}

// Answers for a request the studio's credential does not open; false when it does.
bool refused(const Service& s, const Request& req, Response& res) {
    switch (studio_access(s, req)) {
        case Studio::Open: return false;
        case Studio::Absent:
            // As any address the service does not know.
            send_error(res, 404, "not_found", "There is nothing at this address.");
            return true;
        case Studio::Refused: break;
    }
    res.set_header("WWW-Authenticate", "Bearer realm=\"studio\"");
    send_error(res, 401, "unauthorized", "The studio's pages need the studio's key.");
    return true;
}

Json row_json(const ReportRow& r) {
    return {{"bank", r.report.bank},       {"entry", r.report.entry},   {"question", r.report.question},
            {"given", r.report.given},     {"correct", r.report.correct}, {"reason", r.report.reason},
            {"text", r.report.text},       {"at", r.at}};
}

void export_reports(Service& s, const Request& req, Response& res) {
    if (refused(s, req, res)) return;
    Json list = Json::array();
    for (const auto& r : s.store().reports(kReportsShown)) list.push_back(row_json(r));
    send_json(res, 200, {{"reports", list}});
}

void reports_page(Service& s, const Request& req, Response& res) {
    if (refused(s, req, res)) return;
    res.set_header("Cache-Control", "no-store");
    res.set_content(render_reports(group_reports(s.store().reports(kReportsShown))), "text/html; charset=utf-8");
}

const char* reason_words(const std::string& reason) {
    if (reason == "wrong_answer") return "Wrong answer";
    if (reason == "unclear") return "Unclear";
    if (reason == "typo") return "A typo";
    return "Other";
}

}  // namespace

bool same_digest(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::vector<ReportedEntry> group_reports(const std::vector<ReportRow>& newest_first) {
    std::map<std::pair<std::string, long>, ReportedEntry> by_entry;
    for (const ReportRow& r : newest_first) {
        ReportedEntry& e = by_entry[{r.report.bank, r.report.entry}];
        if (e.count == 0) e.latest = r;
        ++e.count;
        ++e.reasons[r.report.reason];
        if (!r.report.text.empty() && e.notes.size() < 20) e.notes.push_back(r.report.text);
    }
    std::vector<ReportedEntry> out;
    for (auto& [key, e] : by_entry) out.push_back(std::move(e));
    std::stable_sort(out.begin(), out.end(),
                     [](const ReportedEntry& a, const ReportedEntry& b) { return a.count > b.count; });
    return out;
}

std::string render_reports(const std::vector<ReportedEntry>& entries) {
    long total = 0;
    for (const auto& e : entries) total += e.count;
    std::string body =
        "<style>.q{font-size:16px;color:#23414F}.a{font-size:14px;color:#5A7C89;margin-top:4px}"
        ".notes{margin:6px 0 0;padding-left:18px;font-size:14px;color:#5A7C89}"
        ".why{display:inline-block;margin:2px 4px 2px 0;padding:2px 8px;border-radius:10px;background:#E5F8FF;"
        "color:#007399;font-size:13px;font-weight:700}th.entry,td.entry{width:180px}td.entry{font-weight:700}</style>"
        "<div class=\"card\">";
    if (entries.empty()) {
        body += "<div class=\"empty\">No questions reported yet.</div>";
    } else {
        body += "<table><thead><tr><th class=\"entry\">Entry</th><th>Question and reasons</th>"
                "<th class=\"n\">Reports</th></tr></thead><tbody>";
        for (const auto& e : entries) {
            const ReportIn& r = e.latest.report;
            body += "<tr><td class=\"entry\">" + html_escape(r.bank) + " " + std::to_string(r.entry) +
                    "</td><td><div class=\"q\">" + html_escape(r.question) + "</div><div class=\"a\">Answer: " +
                    html_escape(r.correct) + "</div><div>";
            // In the order the game offers them.
            for (const char* reason : kReportReasons) {
                auto n = e.reasons.find(reason);
                if (n != e.reasons.end())
                    body += "<span class=\"why\">" + html_escape(reason_words(reason)) + " " +
                            std::to_string(n->second) + "</span>";
            }
            body += "</div>";
            if (!e.notes.empty()) {
                body += "<ul class=\"notes\">";
                for (const auto& note : e.notes) body += "<li>" + html_escape(note) + "</li>";
                body += "</ul>";
            }
            body += "</td><td class=\"n score\">" + std::to_string(e.count) + "</td></tr>";
        }
        body += "</tbody></table>";
    }
    body += "</div>";
    std::string subtitle = std::to_string(total) + (total == 1 ? " report" : " reports") + " · most reported first";
    return render_page("Reported questions", subtitle, body);
}

void install_report_routes(Router& server, Service& s) {
    auto bind = [&s](void (*f)(Service&, const Request&, Response&)) {
        return [&s, f](const Request& req, Response& res) { f(s, req, res); };
    };
    server.Post("/api/v1/reports", bind(add_report));
    server.Get("/studio/reports", bind(reports_page));
    server.Get("/studio/reports\\.json", bind(export_reports));
}

}  // namespace quorl::service
