// The text of a one-line field being typed into: whole characters of UTF-8,
// a caret between them, the input method's composition shown at the caret
// before it is committed, and a cap on the characters kept. No SDL here, so
// the editing rules are tested on their own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorl {

class TextEdit {
public:
    explicit TextEdit(std::size_t max_chars, std::string_view initial = "");

    // Typed, committed or pasted text goes in at the caret: as one line (a
    // control character, a line break among them, becomes a space; a stray
    // byte becomes U+FFFD), and only as much as the cap leaves room for.
    void insert(std::string_view utf8);
    void backspace();      // the whole character before the caret
    void delete_ahead();   // the whole character after it
    void left();
    void right();
    void home() { caret_ = 0; }
    void end() { caret_ = text_.size(); }
    // Puts the caret at the boundary `chars` characters from the start.
    void set_caret_chars(std::size_t chars);
    void set_composition(std::string_view utf8) { composition_ = one_line(utf8); }

    const std::string& text() const { return text_; }
    const std::string& composition() const { return composition_; }
    std::size_t caret() const { return caret_; }  // in bytes
    std::size_t chars() const;
    std::size_t max_chars() const { return max_; }
    // The last text typed or pasted did not all fit under the cap; any other
    // edit clears it. The field then says why the typing stopped.
    bool cut_short() const { return cut_short_; }

    // What a one-line field keeps of any text.
    static std::string one_line(std::string_view utf8);

private:
    std::string text_;
    std::string composition_;
    std::size_t caret_ = 0;
    std::size_t max_;
    bool cut_short_ = false;
};

// Characters (code points) in well-formed UTF-8.
std::size_t utf8_chars(std::string_view s);

}  // namespace quorl
