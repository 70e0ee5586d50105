// The run's questions as they were asked, and players' reports of them: a
// report goes to the game service when the player is online and it is
// available, and waits in a file of its own ("reports.json" in the data
// folder, never data.ini) until then.
#pragma once

#include <string>
#include <vector>

#include "platform/interfaces.h"

namespace quorl {

class Game;

// One question of the run as the player saw it. `given` is the option the
// player chose; nothing chosen (the question's clock or the run's ran out)
// leaves `answered` false.
struct AskedQuestion {
    int entry = 0;  // 1 to 50 in its bank
    std::string question, correct, given;
    bool answered = false;
    // The reason this run already reported it with; empty for none.
    std::string reported;
};

// Kept by the game from one run's start to the next (Game::run_record), so
// that Results, after the house ad too, shows what the run asked.
struct RunRecord {
    std::string bank;
    std::vector<AskedQuestion> asked;  // question 1 at index 0
};

// The reasons a player may give, in the order the card shows them.
struct ReportReason {
    const char* code;   // as the service takes it
    const char* label;  // as the player reads it
};
inline constexpr ReportReason kReportReasons[] = {
    {"wrong_answer", "Wrong answer"}, {"unclear", "Unclear"}, {"typo", "A typo"}, {"other", "Other"}};

// The player's own line: one line (every control character and line break
// becomes a blank), trimmed, at most this many characters (UTF-8 code
// points, never cut inside one).
inline constexpr std::size_t kReportTextChars = 200;
std::string report_line(std::string_view typed);

// The record of the run now starting, and the question `question` (1 to 30)
// being asked: recorded once, when it is first asked.
void record_run_start(Game& g, const std::string& bank);
void record_asked(Game& g, int question, int entry, const std::string& text, const std::string& correct);
// The option the player chose for question `question`.
void record_answer(Game& g, int question, const std::string& given);

// A report as it is sent: {bank, entry, question, given, correct, reason, text}.
Json report_json(const std::string& bank, const AskedQuestion& q, const std::string& reason,
                 const std::string& text);

// The reports waiting to be sent. At most kReportsKept wait; past that the
// oldest goes (and the debug log says so).
inline constexpr std::size_t kReportsKept = 100;
inline constexpr const char* kReportsFile = "reports.json";

struct ReportQueue {
    bool read = false;    // the file was read (once a run)
    bool loaded = false;  // and may be written: it was missing, or read whole
    std::vector<Json> waiting;
    int in_flight = 0;  // the request id of the one being sent; 0 for none
    std::uint64_t retry_frame = 0;  // no new try before this frame
};

// Queues the report and writes the file, then tries to send at once.
void report_question(Game& g, Json report);
// Called each frame: sends the oldest waiting report while the player is
// online and the service available, one at a time, waiting a while after a
// failure.
void pump_reports(Game& g);
// The service's answer to a report sent: on success, or on a refusal that no
// retry can mend (400), it leaves the queue; otherwise it waits for a retry.
void report_reply(Game& g, const Reply& r);
// The reports waiting, read from the file on first use.
ReportQueue& report_queue(Game& g);

}  // namespace quorl
