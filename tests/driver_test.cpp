// The scripted driver end to end on the headless shell.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/script_run.h"

namespace quorl::test {
namespace {

namespace fs = std::filesystem;

TEST(Driver, StartupScriptReachesModeAndDumps) {
    std::string dir = fresh_dir("drv");
    ScriptRun r = run_script(
        "# comment\n\nservice clock now 2026-12-23T10:00:00\nuntil-screen Mode\ndump state\n"
        "dump entities\ndump calls\nsave-file\nscreenshot " + dir + "/mode.png\n", dir);
    ASSERT_TRUE(r.ok) << r.err;
    auto out = lines(r.out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0]["screen"], "Mode");
    EXPECT_EQ(out[0]["frame"], 181);
    EXPECT_EQ(out[0]["backroom"], "Main");
    EXPECT_EQ(out[0]["CategoryScore"].size(), 50u);
    EXPECT_EQ(out[0]["pushed"], *parse_iso_local("2026-12-23T10:00:00"));
    bool has_topbar = false;
    for (const auto& e : out[1])
        if (e["kind"] == "Topbar") has_topbar = e["fields"]["text"] == "Welcome" && e["layer"] == "screen";
    EXPECT_TRUE(has_topbar);
    EXPECT_TRUE(out[2].is_array());
    EXPECT_TRUE(out[3].is_null());
    EXPECT_TRUE(fs::file_size(dir + "/mode.png") > 1000);
}

TEST(Driver, AFailingLineIsNamedAndStopsTheScript) {
    std::string dir = fresh_dir("drvfail");
    struct Case {
        std::string script;
        std::string error;
    } cases[] = {
        {"frames 2\nfly away\ndump state\n", "script line 2: unknown command fly"},
        {"until-screen Quiz 50\n", "script line 1: screen Quiz not reached in 50 frames"},
        {"tap-kind QuizA\n", "script line 1: no live QuizA number 1"},
        {"press 10\n", "script line 1: press needs X Y"},
        {"reply http {oops\n", "script line 1: reply JSON does not parse"},
    };
    for (const Case& c : cases) {
        ScriptRun r = run_script(c.script, dir);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.err, c.error + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// A fixed seed and the same input give the same state every time.
TEST(Driver, SeededRunsRepeatExactly) {
    const std::string script =
        "service clock now 2026-12-23T10:00:00\nuntil-screen Mode\ntap-kind BtnGuest\ntap-kind BtnPlay\n"
        "frames 2\npress 300 1000\nmove 300 700\nframes 5\nrelease 300 600\nframes 30\n"
        "tap-kind CategoryPlay 3\ntap-kind BtnStart\nframes 10\ntap-kind QuizA\nframes 50\n"
        "tap-kind QuizC\nframes 700\ndump state\ndump entities\n";
    ScriptRun a = run_script(script, fresh_dir("det1"), 99);
    ScriptRun b = run_script(script, fresh_dir("det2"), 99);
    ASSERT_TRUE(a.ok) << a.err;
    EXPECT_NE(a.out.find("\"screen\":\"Quiz\""), std::string::npos);
    EXPECT_EQ(a.out, b.out);
    ScriptRun c = run_script(script, fresh_dir("det3"), 100);
    EXPECT_NE(a.out, c.out);  // another seed draws other questions
}

// Pixels of a headless screenshot (768 x 1280, one a design unit) in a box
// whose colour is an icon's: channels far apart, as the blues, reds, greens
// and golds of the game's badges are, while its cards, lines and words are
// white, grey or slate. Each as its [x, y].
std::vector<std::pair<int, int>> icon_pixels(const std::string& png, SDL_Rect box) {
    std::vector<std::pair<int, int>> found;
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return found;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    for (int y = box.y; y < box.y + box.h && y < s->h; ++y)
        for (int x = box.x; x < box.x + box.w && x < s->w; ++x) {
            Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
            int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (std::max({r, g, b}) - std::min({r, g, b}) > 100) found.push_back({x, y});
        }
    SDL_FreeSurface(s);
    return found;
}

// Main's social tab draws an icon only where a control acts on it: a guest
// sees none, an online player the share badge alone, which opens the share
// overlay.
TEST(Driver, MainsSocialTabDrawsNoIconThatDoesNothing) {
    const SDL_Rect tab{24, 1044, 720, 110};
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "as a guest");
        std::string dir = fresh_dir(online ? "tab-online" : "tab-guest");
        ScriptRun r = run_script(std::string(online ? "service game signed-in 1\n" : "") +
                                     "until-screen Mode\ntap-kind " + (online ? "BtnSign" : "BtnGuest") +
                                     "\nuntil-screen Main\nframes 30\nscreenshot " + dir +
                                     "/main.png\ndump entities\n",
                                 dir);
        ASSERT_TRUE(r.ok) << r.err;
        std::vector<std::pair<int, int>> icons = icon_pixels(dir + "/main.png", tab);
        Json share, entities = lines(r.out).at(0);
        for (const Json& e : entities)
            if (e["kind"] == "BtnShare") share = e;
        ASSERT_FALSE(share.is_null());
        EXPECT_EQ(share["visible"], online);
        if (!online) {
            EXPECT_TRUE(icons.empty()) << icons.size() << " icon pixels, the first at " << icons[0].first
                                       << ", " << icons[0].second;
            continue;
        }
        EXPECT_GT(icons.size(), 2000u);  // the badge's blue disc
        double x = share["x"], y = share["y"], w = share["w"], h = share["h"];
        for (auto [px, py] : icons)
            ASSERT_TRUE(px >= x && px < x + w && py >= y && py < y + h) << "an icon pixel at " << px << ", " << py;
        ScriptRun tap = run_script("service game signed-in 1\nuntil-screen Mode\ntap-kind BtnSign\n"
                                   "until-screen Main\nframes 30\ntap-kind BtnShare\nframes 2\ndump entities\n",
                                   dir);
        ASSERT_TRUE(tap.ok) << tap.err;
        bool overlay = false;
        entities = lines(tap.out).at(0);
        for (const Json& e : entities) overlay = overlay || e["kind"] == "Shade";
        EXPECT_TRUE(overlay) << "the badge opens the share overlay";
    }
}

}  // namespace
}  // namespace quorl::test
