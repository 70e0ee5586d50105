#include "server/pages.h"

#include <cmath>
#include <cstdio>

#include "server/html_escape.h"
#include "server/text_rules.h"

namespace quorl::service {

namespace {

// The game's colours: the top bar's blue, the pale page, the dark ink.
const char* const kStyle = R"css(
@font-face{font-family:Roboto;src:url(/assets/roboto-regular.ttf);font-weight:400}
@font-face{font-family:Roboto;src:url(/assets/roboto-bold.ttf);font-weight:700}
*{box-sizing:border-box}
body{margin:0;background:#E5F8FF;color:#23414F;font-family:Roboto,"Helvetica Neue",Arial,sans-serif}
header{background:#0099CC;color:#fff;padding:18px 20px;box-shadow:0 2px 6px rgba(0,0,0,.25)}
header .in{max-width:696px;margin:0 auto;display:flex;align-items:center;gap:14px}
header .logo{width:44px;height:44px;border-radius:12px;background:#fff;color:#0099CC;font-weight:700;
  font-size:28px;display:flex;align-items:center;justify-content:center}
header h1{margin:0;font-size:26px;font-weight:700}
header p{margin:2px 0 0;font-size:15px;opacity:.9}
main{max-width:720px;margin:18px auto 32px;padding:0 12px}
.card{background:#fff;border-radius:16px;box-shadow:0 2px 10px rgba(0,80,110,.12);overflow:hidden}
table{width:100%;border-collapse:collapse;table-layout:fixed}
th{background:#007399;color:#fff;font-size:14px;font-weight:700;text-align:left;padding:12px 14px;
  text-transform:uppercase;letter-spacing:.04em}
td{padding:10px 14px;border-top:1px solid #D4EEF7;font-size:18px;vertical-align:middle}
tr:nth-child(even) td{background:#F4FBFE}
th.n,td.n{text-align:right;white-space:nowrap;width:130px}
.rank{width:72px}
.badge{display:inline-flex;width:38px;height:38px;border-radius:50%;align-items:center;justify-content:center;
  font-weight:700;background:#E5F8FF;color:#007399}
.r1 .badge{background:#F5B400;color:#fff}.r2 .badge{background:#A7B8C0;color:#fff}
.r3 .badge{background:#C7773B;color:#fff}
.who{display:flex;align-items:center;gap:12px;min-width:0}
.who img{width:40px;height:40px;border-radius:50%;flex:none;background:#E5F8FF}
.who span{overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.day{width:140px}
td.score{font-weight:700;color:#4D7300}
.empty{padding:36px 20px;text-align:center;font-size:18px;color:#87ACBA}
.body{padding:22px 24px;font-size:18px;line-height:1.55}
a.play{display:inline-block;margin-top:12px;background:#669900;color:#fff;text-decoration:none;
  font-weight:700;padding:12px 22px;border-radius:24px}
footer{text-align:center;color:#87ACBA;font-size:13px;margin:18px 0}
@media (max-width:480px){td{font-size:16px;padding:8px 10px}th{padding:10px}.rank{width:54px}th.n,td.n{width:92px}
  .badge{width:32px;height:32px}.who img{width:32px;height:32px}header h1{font-size:22px}}
)css";

std::string page(const std::string& title, const std::string& subtitle, const std::string& body) {
    std::string out;
    out.reserve(body.size() + 4096);
    out += "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + html_escape(title) + " · Quorl Quiz</title><style>";
    out += kStyle;
    out += "</style></head><body><header><div class=\"in\"><div class=\"logo\">Q</div><div><h1>" +
           html_escape(title) + "</h1><p>" + html_escape(subtitle) + "</p></div></div></header><main>";
    out += body;
    out += "<footer>Quorl Quiz</footer></main></body></html>\n";
    return out;
}

std::string entry_row(const Entry& e) {
    std::string rank = std::to_string(e.rank);
    std::string cls = e.rank <= 3 ? " class=\"r" + rank + "\"" : "";
    return "<tr" + cls + "><td class=\"rank\"><span class=\"badge\">" + rank +
           "</span></td><td><div class=\"who\"><img alt=\"\" src=\"/api/v1/players/" + html_escape(e.player_id) +
           "/picture.png\"><span>" + html_escape(e.name) + "</span></div></td><td class=\"n score\">" +
           score_text(e.score) + "</td></tr>";
}

}  // namespace

std::string score_text(double score) {
    char buf[32];
    if (score == std::floor(score)) std::snprintf(buf, sizeof buf, "%.0f", score);
    else std::snprintf(buf, sizeof buf, "%.2f", score);
    return buf;
}

std::string render_leaderboard(const std::string& board, const Page& p) {
    std::string subtitle = p.count == 1 ? "1 player" : std::to_string(p.count) + " players";
    std::string body = "<div class=\"card\">";
    if (p.entries.empty()) {
        body += "<div class=\"empty\">No scores yet. Play online and be the first on the board!</div>";
    } else {
        body += "<table><thead><tr><th class=\"rank\">#</th><th>Player</th><th class=\"n\">Points</th></tr></thead><tbody>";
        for (const auto& e : p.entries) body += entry_row(e);
        body += "</tbody></table>";
    }
    body += "</div>";
    return page("Leaderboard", "Total points · " + subtitle, body) ;
}

std::string render_event_counts(const std::vector<DayCount>& days) {
    std::string body = "<div class=\"card\">";
    if (days.empty()) {
        body += "<div class=\"empty\">No usage events in the last 30 days.</div>";
    } else {
        body += "<table><thead><tr><th class=\"day\">Day</th><th>Label</th><th class=\"n\">Events</th></tr></thead><tbody>";
        for (const auto& d : days)
            body += "<tr><td>" + html_escape(d.day) + "</td><td>" + html_escape(d.label) + "</td><td class=\"n\">" +
                    std::to_string(d.count) + "</td></tr>";
        body += "</tbody></table>";
    }
    body += "</div>";
    return page("Usage events", "Counts by day and label, last 30 days", body);
}

std::string render_about(const std::string& title, const std::string& text, bool play_link) {
    std::string play = play_link ? "<br><a class=\"play\" href=\"/play/\">Play Quorl Quiz</a>" : "";
    return page(title, "A Quorl Quiz category",
                "<div class=\"card\"><div class=\"body\">" + html_escape(text) + play + "</div></div>");
}

std::string render_page(const std::string& title, const std::string& subtitle, const std::string& body) {
    return page(title, subtitle, body);
}

std::string render_not_found() {
    return page("Not found", "Quorl Quiz", "<div class=\"card\"><div class=\"empty\">There is nothing here.</div></div>");
}

}  // namespace quorl::service
