// The one gate every opened link passes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/desktop/desktop_clients.h"
#include "platform/desktop/link_gate.h"
#include "platform/desktop/link_launcher.h"
#include "platform/sdl/link_note.h"
#include "tests/net/client_world.h"

namespace quorl::test {
namespace {

struct LinkCase {
    std::string url;
    bool opens;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << (c.opens ? "opens " : "refused ") << c.url; }

class LinkGate : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkGate, OpensOnlyPlainWebLinks) {
    const LinkCase& c = GetParam();
    std::optional<std::string> why = refuse_link(c.url);
    EXPECT_EQ(!why.has_value(), c.opens) << (why ? *why : "opened");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkGate,
    ::testing::Values(
        LinkCase{"http://127.0.0.1:8080/about/music", true},
        LinkCase{"https://www.vantelquorl.com.ng/accounts", true},
        LinkCase{"https://play.google.com/store/apps/details?id=ng.quorlstudio.quiz", true},
        LinkCase{"https://twitter.com/intent/tweet?status=I%20scored%2022.50pts%20in%20Politics%20%26%20History", true},
        LinkCase{"http://[::1]:8080/leaderboards/board", true},
        LinkCase{"HTTP://Example.COM", true},
        LinkCase{"http://localhost", true},
        LinkCase{"https://a-b.example/d?e='f'#g", true},
        LinkCase{"http://x.example:65535/", true},
        // Not the web.
        LinkCase{"javascript:alert(1)", false},
        LinkCase{"JavaScript://example.com/%0Aalert(1)", false},
        LinkCase{"file:///etc/passwd", false},
        LinkCase{"ftp://example.com/", false},
        LinkCase{"gopher://example.com/", false},
        LinkCase{"data:text/html,<script>alert(1)</script>", false},
        LinkCase{"//evil.example/", false},
        LinkCase{"http:evil.example", false},
        LinkCase{"https:/evil.example", false},
        // A user part sends the browser to the host after the '@'.
        LinkCase{"http://good.example@evil.example/", false},
        LinkCase{"http://good.example:80@evil.example", false},
        LinkCase{"http://user:pass@good.example/", false},
        LinkCase{"http://evil.example\\@good.example/", false},
        LinkCase{"http://evil.example%2F@good.example/", false},
        // Blanks, control and unsafe characters anywhere.
        LinkCase{"http:// evil.example", false},
        LinkCase{"http://evil.example/a b", false},
        LinkCase{" http://evil.example/", false},
        LinkCase{"http://evil.example/\tx", false},
        LinkCase{"http://evil.example/\nSet-Cookie:x", false},
        LinkCase{std::string("http://evil.example/\0x", 21), false},
        LinkCase{"http://evil.example/\x7f", false},
        LinkCase{"http://ex\xc3\xa4mple.com/", false},
        LinkCase{"http://evil.example/\"onclick=", false},
        LinkCase{"http://evil.example/<script>", false},
        // Host syntax.
        LinkCase{"http://", false},
        LinkCase{"http:///etc/passwd", false},
        LinkCase{"http://-bad-.example/", false},
        LinkCase{"http://a..b/", false},
        LinkCase{"http://example.com./", false},
        LinkCase{"http://under_score.example/", false},
        LinkCase{"http://2130706433/", false},
        LinkCase{"http://0x7f.0.0.1/", false},
        LinkCase{"http://127.1/", false},
        LinkCase{"http://010.0.0.1/", false},
        LinkCase{"http://256.0.0.1/", false},
        LinkCase{"http://[::1/", false},
        LinkCase{"http://[zz]/", false},
        LinkCase{"http://x.example:0/", false},
        LinkCase{"http://x.example:99999/", false},
        LinkCase{"http://x.example:/", false},
        LinkCase{"http://" + std::string(64, 'a') + ".example/", false},
        LinkCase{"http://x.example/" + std::string(kMaxLinkLength, 'a'), false}));

TEST(DesktopBrowser, ARefusedLinkIsLoggedAndNotOpened) {
    Lines log;
    std::vector<std::string> opened;
    DesktopBrowser browser(log, [&](const std::string& url) { opened.push_back(url); });
    browser.open("http://good.example@evil.example/\x01");
    browser.open("https://www.vantelquorl.com.ng/accounts");
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.vantelquorl.com.ng/accounts"});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("Link refused (", 0), 0u) << log.lines[0];
    // The control byte is written out, not passed to the log.
    EXPECT_NE(log.lines[0].find("evil.example/%01"), std::string::npos) << log.lines[0];
}

// What the window and the log hear of a link: a note as it goes to the
// opener, naming the page; a log line once its outcome is known; and, when
// nothing could open it, a second note that says so with the link.
TEST(DesktopBrowser, EveryLinkHasANoteAndItsOutcomeALogLine) {
    Lines log;
    std::vector<std::string> opened;
    std::vector<LinkNote> notes;
    DesktopBrowser browser(log, [&](const std::string& url) { opened.push_back(url); });
    browser.on_note([&](const LinkNote& n) { notes.push_back(n); });
    const std::string board = "http://studio.example/leaderboards/total", other = "https://store.example/app";
    browser.open_page(board, "the leaderboard");
    browser.open(other);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].what, "the leaderboard");
    EXPECT_EQ(notes[0].url, board);
    EXPECT_FALSE(notes[0].failed);
    EXPECT_EQ(notes[1].what, "");
    EXPECT_TRUE(log.lines.empty());

    browser.settled(board, "xdg-open ended with status 3");
    browser.settled(other, "");
    browser.settled("http://never.example/", "not ours");
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[2].what, "the leaderboard");
    EXPECT_TRUE(notes[2].failed);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"The browser did not open (xdg-open ended with status 3): " + board,
                                                   "Opened in the browser: " + other}));

    browser.open_page("javascript:alert(1)", "the post to share");
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_TRUE(notes[3].failed) << "a refused link opened nothing";
    EXPECT_EQ(opened.size(), 2u);
}

struct LaunchCase {
    std::vector<std::string> handler;
    bool opens;
    std::string why;  // a part of it
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.handler[0] << (c.opens ? " opens" : " fails"); }

class Launcher : public ::testing::TestWithParam<LaunchCase> {};

// A handler that did its work, failed, is missing, or stays running (a
// browser it started in the foreground), each told apart without waiting.
TEST_P(Launcher, TellsWhatBecameOfTheLink) {
    const LaunchCase& c = GetParam();
    LinkLauncher launcher(c.handler, std::chrono::milliseconds(300));
    const std::string url = "http://studio.example/leaderboards/total";
    launcher.open(url);
    std::vector<LinkLauncher::Outcome> got;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.empty() && std::chrono::steady_clock::now() < give_up) {
        got = launcher.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].url, url);
    EXPECT_EQ(got[0].opened(), c.opens) << got[0].why;
    EXPECT_NE(got[0].why.find(c.why), std::string::npos) << got[0].why;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Launcher,
    ::testing::Values(LaunchCase{{"true"}, true, ""},
                      LaunchCase{{"sh", "-c", "exit 3", "sh"}, false, "sh ended with status 3"},
                      LaunchCase{{"quorl-no-such-handler"}, false, "quorl-no-such-handler: No such file"},
                      LaunchCase{{"sh", "-c", "kill -9 $$", "sh"}, false, "signal 9"},
                      LaunchCase{{"sh", "-c", "sleep 2", "sh"}, true, ""}));

// The link reaches the handler as one argument, whatever it holds.
TEST(Launcher, HandsTheLinkOverWhole) {
    auto file = std::filesystem::temp_directory_path() / ("quorl-link-" + std::to_string(::getpid()));
    LinkLauncher launcher({"sh", "-c", "printf %s \"$1\" >\"$0\"", file.string()});
    const std::string url = "http://x.example/?q=$(touch nope);a b'c\"d";
    launcher.open(url);
    for (int i = 0; i < 500 && launcher.poll().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    EXPECT_EQ(got, url);
}

// Every character the same width, to count what fits.
struct EvenMeasure final : TextMeasure {
    double text_width(std::string_view line, Font, int) override {
        double chars = 0;
        for (char c : line) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return chars * 10;
    }
    double line_height(Font, int size) override { return size; }
};

// The note says what opened or that nothing could, shows as much of the link
// as three lines hold, and goes by itself; one that failed stays longer.
TEST(LinkNote, SaysWhatOpenedWithTheLinkAndGoes) {
    EvenMeasure measure;
    LinkNoteLayer note(measure);
    note.show({"the leaderboard", "http://studio.example/leaderboards/total", false});
    EXPECT_EQ(note.headline(), "The leaderboard is opening in your browser.");
    EXPECT_EQ(note.link_lines(), std::vector<std::string>{"http://studio.example/leaderboards/total"});
    for (int i = 0; i < LinkNoteLayer::kOpenedFrames; ++i) note.step();
    EXPECT_FALSE(note.showing());

    std::string long_link = "https://dialog.example/feed?" + std::string(300, 'a') + "#top";
    note.show({"", long_link, true});
    EXPECT_EQ(note.headline(), "Nothing could open the page. Its link:");
    ASSERT_EQ(note.link_lines().size(), std::size_t(LinkNoteLayer::kMaxLinkLines));
    std::string shown;
    for (const std::string& line : note.link_lines()) {
        EXPECT_LE(measure.text_width(line, Font::Regular, 21), 720 - 48 - 44) << line;
        shown += line;
    }
    EXPECT_EQ(shown.rfind("…"), shown.size() - std::string("…").size());
    EXPECT_EQ(shown.substr(0, 28), long_link.substr(0, 28));
    EXPECT_EQ(note.link_lines()[0].find('#'), std::string::npos);
    for (int i = 0; i < LinkNoteLayer::kOpenedFrames; ++i) note.step();
    EXPECT_TRUE(note.showing());
}

}  // namespace
}  // namespace quorl::test
