// The web build's INI reader (platform/web/inih) reads every text exactly as
// Debian's libinih does: the same pairs in the same order, and the same
// first bad line, under each setting the game could use.
#include <gtest/gtest.h>
#include <ini.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/web/inih/ini.h"

namespace {

struct Text {
    const char* data;
    std::size_t pos = 0;
};

// fgets over a string, as ini_parse_string feeds the reader.
char* read_line(char* buf, int size, void* stream) {
    auto& t = *static_cast<Text*>(stream);
    std::size_t len = std::strlen(t.data);
    if (t.pos >= len || size < 2) return nullptr;
    int n = 0;
    while (n < size - 1 && t.pos < len) {
        char c = t.data[t.pos++];
        buf[n++] = c;
        if (c == '\n') break;
    }
    buf[n] = '\0';
    return buf;
}

struct Seen {
    std::vector<std::string> calls;
    int refuse_from = 1 << 30;  // the handler answers 0 from this call on
};

int record(void* user, const char* section, const char* name, const char* value) {
    auto& s = *static_cast<Seen*>(user);
    s.calls.push_back(std::string(section) + "|" + name + "|" + value);
    return int(s.calls.size()) < s.refuse_from;
}

std::pair<int, Seen> debian(const char* text, bool multiline, bool inline_comments, int refuse) {
    ini_allow_multiline = multiline;
    ini_allow_inline_comments = inline_comments;
    Text t{text};
    Seen s;
    s.refuse_from = refuse;
    int r = ini_parse_stream(read_line, &t, record, &s);
    return {r, s};
}

std::pair<int, Seen> ours(const char* text, bool multiline, bool inline_comments, int refuse) {
    compat_ini_allow_multiline = multiline;
    compat_ini_allow_inline_comments = inline_comments;
    Text t{text};
    Seen s;
    s.refuse_from = refuse;
    int r = compat_ini_parse_stream(read_line, &t, record, &s);
    return {r, s};
}

const char* const kTexts[] = {
    "[Player]\nname=Ada\nmode = 2\n",
    "\xEF\xBB\xBF[Player]\nname=Bom\n",
    "  [ Player ]  \n  name  :  Chi  \n",
    "; comment\n# another\n[A]\nx=1 ; not a comment?\ny=2;tight\nz= ;empty\n",
    "[A]\nkey\n=value\n[B\nk=v\n",
    "[A]\nk=v\n  continued line\n\tand tab\n[B]\n  indented=pair\n",
    "[A]\nk=\nk2 = a=b:c\n:x\n=y\n",
    "[A very long section name that runs past the forty-nine bytes kept]\nk=v\n",
    "[A]\r\nwin=dows\r\n\r\n[B]\r\nx=1\r\n",
    "k=before any section\n[]\nempty=section\n",
    "[A]\nname=two  spaces  inside  \nx=\xC3\xA9t\xC3\xA9\n",
    "[A] trailing\nv=1\n[B]]\nw=2\n",
    "",
    "\n\n   \n",
};

class IniParity : public ::testing::TestWithParam<std::tuple<int, bool, bool, int>> {};

TEST_P(IniParity, SameCallsAndSameFirstError) {
    auto [index, multiline, inline_comments, refuse] = GetParam();
    const char* text = kTexts[index];
    auto [want_r, want] = debian(text, multiline, inline_comments, refuse);
    auto [got_r, got] = ours(text, multiline, inline_comments, refuse);
    EXPECT_EQ(got.calls, want.calls) << "text " << index;
    EXPECT_EQ(got_r, want_r) << "text " << index;
}

INSTANTIATE_TEST_SUITE_P(Texts, IniParity,
                         ::testing::Combine(::testing::Range(0, int(std::size(kTexts))),
                                            ::testing::Bool(), ::testing::Bool(),
                                            ::testing::Values(1 << 30, 2)));

}  // namespace
