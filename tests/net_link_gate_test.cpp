// The one gate every opened link passes.
#include <gtest/gtest.h>

#include "platform/desktop/desktop_clients.h"
#include "platform/desktop/link_gate.h"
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

}  // namespace
}  // namespace quorl::test
