#include "platform/sdl/link_note.h"

#include <algorithm>

namespace quorl {

namespace {

constexpr Color kInk = rgb(0x23414F);
constexpr Color kPale = rgb(0xBFE6F5);
constexpr Color kWarm = rgb(0xFFD166);
constexpr double kLeft = 48, kRight = 720, kTop = 118, kPad = 22;
constexpr int kHeadSize = 26, kLinkSize = 21;
constexpr double kHeadLine = 34, kLinkLine = 28;
constexpr int kFadeFrames = 20;

std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
    return s;
}

// The link in lines that fit, cut between whole characters; a link longer
// than the lines allow ends in an ellipsis. '#' would start a new line in a
// drawn text, so it is shown as the link's own escape for it.
std::vector<std::string> fit_link(TextMeasure& m, const std::string& url, double room, int max_lines) {
    std::string text;
    for (char c : url) text += c == '#' ? std::string("%23") : std::string(1, c);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size() && int(lines.size()) < max_lines) {
        bool last = int(lines.size()) == max_lines - 1;
        std::size_t end = at;
        for (std::size_t next = at; next < text.size();) {
            std::size_t step = 1;
            while (next + step < text.size() && (static_cast<unsigned char>(text[next + step]) & 0xC0) == 0x80) ++step;
            std::string trial = text.substr(at, next + step - at) + (last && next + step < text.size() ? "…" : "");
            if (m.text_width(trial, Font::Regular, kLinkSize) > room && end > at) break;
            end = next += step;
        }
        std::string line = text.substr(at, end - at);
        if (last && end < text.size()) line += "…";
        lines.push_back(line);
        at = end;
    }
    return lines;
}

}  // namespace

void LinkNoteLayer::show(const LinkNote& note) {
    std::string what = note.what.empty() ? "the page" : note.what;
    failed_ = note.failed;
    headline_ = failed_ ? "Nothing could open " + what + ". Its link:" : capitalised(what) + " is opening in your browser.";
    const double room = kRight - kLeft - 2 * kPad;
    head_lines_ = measure_.text_width(headline_, Font::Bold, kHeadSize) > room ? 2 : 1;
    link_lines_ = fit_link(measure_, note.url, room, kMaxLinkLines);
    left_ = failed_ ? kFailedFrames : kOpenedFrames;
}

void LinkNoteLayer::draw(Canvas& c) {
    if (left_ <= 0) return;
    double alpha = std::min(1.0, left_ / double(kFadeFrames));
    double bottom = kTop + 2 * kPad + kHeadLine * head_lines_ + kLinkLine * double(link_lines_.size());
    c.set_origin(0, 0);
    c.fill_round_rect(kLeft, kTop, kRight, bottom, 24, kInk, 0.94 * alpha);
    double y = kTop + kPad;
    c.draw_text(kLeft + kPad, y, headline_, {Font::Bold, kHeadSize, failed_ ? kWarm : kWhite, Align::Left, false, kRight - kLeft - 2 * kPad, kHeadLine}, alpha);
    y += kHeadLine * head_lines_;
    for (const std::string& line : link_lines_) {
        c.draw_text(kLeft + kPad, y, line, {Font::Regular, kLinkSize, kPale, Align::Left}, alpha);
        y += kLinkLine;
    }
}

}  // namespace quorl
