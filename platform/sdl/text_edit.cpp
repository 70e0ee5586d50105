#include "platform/sdl/text_edit.h"

namespace quorl {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed sequence at s[i], or 0 for a stray byte.
std::size_t sequence(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = b(i);
    std::size_t n = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if (!continuation(b(i + k))) return 0;
    // Overlong three- and four-byte forms, surrogates and past U+10FFFF.
    if ((lead == 0xE0 && b(i + 1) < 0xA0) || (lead == 0xED && b(i + 1) > 0x9F) ||
        (lead == 0xF0 && b(i + 1) < 0x90) || (lead == 0xF4 && b(i + 1) > 0x8F))
        return 0;
    return n;
}

bool control(std::string_view s, std::size_t i, std::size_t n) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (n == 1) return b0 < 0x20 || b0 == 0x7F;
    // U+0080 to U+009F.
    return n == 2 && b0 == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

}  // namespace

std::size_t utf8_chars(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += !continuation(static_cast<unsigned char>(c));
    return n;
}

std::string TextEdit::one_line(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = sequence(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            if (control(s, i, n))
                out += ' ';
            else
                out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

TextEdit::TextEdit(std::size_t max_chars, std::string_view initial) : max_(max_chars) {
    insert(initial);
}

std::size_t TextEdit::chars() const { return utf8_chars(text_); }

void TextEdit::insert(std::string_view utf8) {
    std::string line = one_line(utf8);
    std::size_t room = max_ > chars() ? max_ - chars() : 0;
    std::size_t take = 0;
    for (std::size_t n = 0; take < line.size() && n < room; ++n) {
        ++take;
        while (take < line.size() && continuation(static_cast<unsigned char>(line[take]))) ++take;
    }
    text_.insert(caret_, line, 0, take);
    caret_ += take;
    cut_short_ = take < line.size();
}

void TextEdit::left() {
    while (caret_ > 0 && continuation(static_cast<unsigned char>(text_[--caret_]))) {}
}

void TextEdit::right() {
    if (caret_ >= text_.size()) return;
    ++caret_;
    while (caret_ < text_.size() && continuation(static_cast<unsigned char>(text_[caret_]))) ++caret_;
}

void TextEdit::backspace() {
    cut_short_ = false;
    std::size_t end = caret_;
    left();
    text_.erase(caret_, end - caret_);
}

void TextEdit::delete_ahead() {
    cut_short_ = false;
    std::size_t start = caret_;
    right();
    text_.erase(start, caret_ - start);
    caret_ = start;
}

void TextEdit::set_caret_chars(std::size_t n) {
    caret_ = 0;
    for (std::size_t i = 0; i < n && caret_ < text_.size(); ++i) right();
}

}  // namespace quorl
