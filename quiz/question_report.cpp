#include "quiz/question_report.h"

#include "runtime/game.h"
#include "runtime/name_length.h"

namespace quorl {

namespace {

// A failed send is tried again after this long, and sooner once the
// service answers anything.
constexpr std::uint64_t kRetryFrames = 30 * R;
constexpr std::size_t kFileMaxBytes = 1 << 20;

RunRecord& record(Game& g) {
    if (!g.run_record) g.run_record = std::make_shared<RunRecord>();
    return *g.run_record;
}

AskedQuestion* asked(Game& g, int question) {
    RunRecord& r = record(g);
    if (question < 1 || std::size_t(question) > r.asked.size()) return nullptr;
    return &r.asked[std::size_t(question) - 1];
}

void write_queue(Game& g, ReportQueue& q) {
    if (!q.loaded) return;
    Json file = {{"reports", q.waiting}};
    if (!g.platform.storage->write_atomic(kReportsFile, file.dump()))
        g.platform.log->line("Reports: reports.json was not written; the reports wait in memory");
}

bool plausible_report(const Json& r) {
    return r.is_object() && r.contains("bank") && r["bank"].is_string() && r.contains("entry") &&
           r["entry"].is_number_integer() && r.contains("reason") && r["reason"].is_string();
}

// A line break of its own, though not a control character.
bool separator(std::string_view s, std::size_t i, std::size_t n) {
    return n == 3 && s.substr(i, 3) >= "\xE2\x80\xA8" && s.substr(i, 3) <= "\xE2\x80\xA9";
}

}  // namespace

std::string report_line(std::string_view typed) {
    std::string line;
    std::size_t chars = 0;
    bool gap = false;  // a break was typed since the last character
    for (std::size_t i = 0; i < typed.size() && chars < kReportTextChars;) {
        std::size_t n = char_length(typed, i);
        unsigned char c = static_cast<unsigned char>(typed[i]);
        bool control = (n == 1 && (c < 0x20 || c == 0x7F)) ||
                       (n == 2 && c == 0xC2 && static_cast<unsigned char>(typed[i + 1]) < 0xA0);
        if (control || separator(typed, i, n)) {
            gap = true;
            i += n;
            continue;
        }
        if (gap && !line.empty() && line.back() != ' ') {
            line += ' ';
            if (++chars == kReportTextChars) break;
        }
        gap = false;
        if (n == 1 && c >= 0x80) line += "\xEF\xBF\xBD";  // a byte that starts no character
        else line.append(typed.substr(i, n));
        ++chars;
        i += n;
    }
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    return line.substr(start, line.find_last_not_of(' ') - start + 1);
}

void record_run_start(Game& g, const std::string& bank) {
    g.run_record = std::make_shared<RunRecord>();
    g.run_record->bank = bank;
}

void record_asked(Game& g, int question, int entry, const std::string& text, const std::string& correct) {
    RunRecord& r = record(g);
    if (question != int(r.asked.size()) + 1) return;
    AskedQuestion q;
    q.entry = entry;
    q.question = text;
    q.correct = correct;
    r.asked.push_back(std::move(q));
}

void record_answer(Game& g, int question, const std::string& given) {
    if (AskedQuestion* q = asked(g, question); q && !q->answered) {
        q->given = given;
        q->answered = true;
    }
}

Json report_json(const std::string& bank, const AskedQuestion& q, const std::string& reason,
                 const std::string& text) {
    return {{"bank", bank},       {"entry", q.entry},  {"question", q.question}, {"given", q.given},
            {"correct", q.correct}, {"reason", reason}, {"text", text}};
}

ReportQueue& report_queue(Game& g) {
    if (!g.reports) g.reports = std::make_shared<ReportQueue>();
    ReportQueue& q = *g.reports;
    if (q.read) return q;
    q.read = true;
    FileRead f = g.platform.storage->read_file(kReportsFile, kFileMaxBytes);
    if (f.status == FileRead::Status::Unreadable) {
        // Never written over: the reports in it are sent once it reads again.
        g.platform.log->line("Reports: reports.json could not be read (" + f.why + "); it is left as it is");
        return q;
    }
    q.loaded = true;
    if (f.status == FileRead::Status::Missing) return q;
    Json file = Json::parse(f.bytes, nullptr, false);
    if (file.is_discarded() || !file.is_object() || !file.contains("reports") || !file["reports"].is_array()) {
        g.platform.log->line("Reports: reports.json is damaged; kept as reports.json.bad");
        g.platform.storage->write_atomic(std::string(kReportsFile) + ".bad", f.bytes);
        return q;
    }
    for (Json& r : file["reports"])
        if (plausible_report(r)) q.waiting.push_back(std::move(r));
    return q;
}

void report_question(Game& g, Json report) {
    ReportQueue& q = report_queue(g);
    q.waiting.push_back(std::move(report));
    while (q.waiting.size() > kReportsKept) {
        g.platform.log->line("Reports: too many waiting; the oldest is dropped");
        q.waiting.erase(q.waiting.begin());
        // Its answer, should one come, belongs to no report left.
        q.in_flight = 0;
    }
    write_queue(g, q);
    q.retry_frame = 0;
    pump_reports(g);
}

void pump_reports(Game& g) {
    // Offline, the file is not even read.
    if (g.state.online != 1 || !g.platform.game || !g.platform.game->available()) return;
    ReportQueue& q = report_queue(g);
    if (q.in_flight != 0 || q.waiting.empty() || g.frame_number() < q.retry_frame) return;
    q.in_flight = g.platform.game->send_report(q.waiting.front());
    // A client that sends no reports keeps them; it is asked again later.
    if (q.in_flight == 0) q.retry_frame = g.frame_number() + kRetryFrames;
}

void report_reply(Game& g, const Reply& r) {
    if (r.channel != Channel::Social || !r.body.is_object() || !g.reports) return;
    ReportQueue& q = *g.reports;
    auto type = r.body.find("type");
    auto id = r.body.find("id");
    if (type == r.body.end() || *type != "report_sent" || id == r.body.end() || !id->is_number()) return;
    if (q.in_flight == 0 || id->get<double>() != q.in_flight) return;
    q.in_flight = 0;
    auto ok = r.body.find("ok");
    auto keep = r.body.find("keep");
    bool sent = ok != r.body.end() && ok->is_boolean() && ok->get<bool>();
    bool refused_for_good = !sent && keep != r.body.end() && keep->is_boolean() && !keep->get<bool>();
    if (sent || refused_for_good) {
        if (refused_for_good) g.platform.log->line("Reports: the service refused a report; it is dropped");
        if (!q.waiting.empty()) q.waiting.erase(q.waiting.begin());
        write_queue(g, q);
        q.retry_frame = 0;
        pump_reports(g);
        return;
    }
    q.retry_frame = g.frame_number() + kRetryFrames;
}

}  // namespace quorl
