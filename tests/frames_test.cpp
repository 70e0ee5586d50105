// Frames that cost nothing when nothing moves: a frame's draw list says
// whether its picture is the last one, and the desktop window presents only
// frames whose picture changed, without the game noticing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <utility>
#include <sstream>

#include "audio/music_player.h"
#include "platform/draw_list.h"
#include "platform/sdl/frame_gate.h"
#include "shell/desktop_shell.h"
#include "shell/driver.h"
#include "tests/script_run.h"
#include "tests/test_world.h"

namespace quorl::test {
namespace {

// Writes each call with every argument it was given.
class Transcript final : public Canvas {
public:
    void set_origin(double x, double y) override { out << "origin " << x << ' ' << y << '\n'; }
    void draw_image(ImageId image, int frame, double x, double y, double xs, double ys, Color tint,
                    double alpha) override {
        out << "image " << image << ' ' << frame << ' ' << x << ' ' << y << ' ' << xs << ' ' << ys << ' '
            << color_text(tint) << ' ' << alpha << '\n';
    }
    void fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) override {
        out << "rect " << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2 << ' ' << color_text(c) << ' ' << alpha << '\n';
    }
    void fill_round_rect(double x1, double y1, double x2, double y2, double r, Color c, double alpha) override {
        out << "round " << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2 << ' ' << r << ' ' << color_text(c) << ' '
            << alpha << '\n';
    }
    void draw_text(double x, double y, std::string_view text, const TextStyle& s, double alpha) override {
        out << "text " << x << ' ' << y << " [" << text << "] " << int(s.font) << ' ' << s.size << ' '
            << color_text(s.color) << ' ' << int(s.align) << ' ' << s.middle << ' ' << s.wrap << ' ' << s.sep << ' '
            << alpha << '\n';
    }
    std::ostringstream out;
};

// One of each call, every argument off its default; `alter` changes one of
// them.
void draw_sample(Canvas& c, int alter = -1) {
    auto v = [&](int n, double x) { return alter == n ? x + 0.5 : x; };
    TextStyle st{Font::Bold, 30, rgb(0x102030), Align::Right, true, 400, 36};
    if (alter == 20) st.font = Font::Light;
    if (alter == 21) st.size = 31;
    if (alter == 22) st.color = rgb(0x102031);
    if (alter == 23) st.align = Align::Center;
    if (alter == 24) st.middle = false;
    if (alter == 25) st.wrap = 401;
    if (alter == 26) st.sep = 37;
    c.set_origin(v(0, 0), v(1, 640));
    c.draw_image(alter == 2 ? 8 : 7, alter == 3 ? 3 : 2, v(4, 10), v(5, 20), v(6, -1), v(7, 2),
                 alter == 8 ? rgb(0xFF0001) : rgb(0xFF0000), v(9, 0.25));
    c.draw_image(kFirstPictureId + 3, 0, 1, 2);
    c.fill_rect(v(10, 1), v(11, 2), v(12, 3), v(13, 4), alter == 14 ? rgb(0x0A0B0D) : rgb(0x0A0B0C), v(15, 0.5));
    c.fill_round_rect(v(16, 5), v(17, 6), v(18, 70), v(19, 80), v(27, 12), rgb(0x123456), v(28, 0.125));
    c.draw_text(v(29, 384), v(30, 100), alter == 31 ? "Quorl!" : "Quorl", st, v(32, 0.75));
}

TEST(DrawList, ReplaysEveryCallWithEveryArgumentAndTellsEachOneApart) {
    Transcript direct, replayed;
    draw_sample(direct);
    DrawList list;
    list.clear(rgb(0xEEF7FA));
    draw_sample(list);
    list.replay(replayed);
    EXPECT_EQ(replayed.out.str(), direct.out.str());
    EXPECT_EQ(list.background(), rgb(0xEEF7FA));

    DrawList same;
    same.clear(rgb(0xEEF7FA));
    draw_sample(same);
    EXPECT_TRUE(same == list);
    EXPECT_EQ(same.hash(), list.hash());
    for (int alter = 0; alter <= 32; ++alter) {
        DrawList other;
        other.clear(rgb(0xEEF7FA));
        draw_sample(other, alter);
        EXPECT_FALSE(other == list) << "argument " << alter;
        EXPECT_NE(other.hash(), list.hash()) << "argument " << alter;
    }
    DrawList other_background;
    other_background.clear(rgb(0xEEF7FB));
    draw_sample(other_background);
    EXPECT_FALSE(other_background == list);

    // What no canvas draws is no part of the picture.
    DrawList invisible = same;
    Canvas& onto = invisible;
    onto.fill_rect(0, 0, 768, 1280, kWhite, 0);
    onto.draw_text(0, 0, "x", TextStyle{}, 0);
    onto.draw_text(0, 0, "", TextStyle{});
    EXPECT_TRUE(invisible == list);

    // A mark splits the replay where the window draws its own layer.
    DrawList split;
    split.clear(kWhite);
    Canvas& layer = split;
    layer.fill_rect(0, 0, 1, 1, kWhite);
    std::size_t mark = split.mark();
    layer.draw_text(0, 0, "card", TextStyle{});
    Transcript before, after;
    split.replay(before, 0, mark);
    split.replay(after, mark);
    EXPECT_EQ(before.out.str().rfind("rect", 0), 0u);
    EXPECT_EQ(before.out.str().find("text"), std::string::npos);
    EXPECT_EQ(after.out.str().rfind("text", 0), 0u);
}

// Pictures from links by handle; a texture is only ever compared here.
class FakePictures final : public PictureSource {
public:
    SDL_Texture* picture(ImageId handle, int& w, int& h) override {
        auto it = kept.find(handle);
        if (it == kept.end()) return nullptr;
        w = it->second, h = 40;
        return reinterpret_cast<SDL_Texture*>(&slots[it->second]);
    }
    std::map<ImageId, int> kept;  // handle to width
    char slots[400] = {};
};

// What changes the window without changing the list reaches the gate: a
// picture that arrives after it was drawn as nothing, one replaced or let
// go, and every source is asked every frame, whatever the others answer.
TEST(FrameGate, SeesWhatTheListCannot) {
    FakePictures source;
    PictureWatch watch(source);
    const ImageId house_ad = kFirstPictureId + 1;
    int w = 0, h = 0;
    watch.begin_draw();
    EXPECT_EQ(watch.picture(house_ad, w, h), nullptr);
    EXPECT_FALSE(watch.changed());
    source.kept[house_ad] = 300;
    EXPECT_TRUE(watch.changed());  // arrived: drawn at last
    watch.begin_draw();
    EXPECT_NE(watch.picture(house_ad, w, h), nullptr);
    EXPECT_FALSE(watch.changed());
    source.kept[house_ad] = 320;
    EXPECT_TRUE(watch.changed());  // another picture under the handle
    watch.begin_draw();
    watch.picture(house_ad, w, h);
    source.kept.clear();
    EXPECT_TRUE(watch.changed());  // let go
    watch.begin_draw();
    EXPECT_FALSE(watch.changed());  // nothing drawn, nothing to follow

    FrameGate gate;
    int asked[2] = {0, 0};
    bool banner_moved = false;
    gate.join([&] { return ++asked[0], std::exchange(banner_moved, false); });
    gate.join([&] { return ++asked[1], false; });
    DrawList a, b;
    a.clear(kWhite);
    b.clear(kWhite);
    EXPECT_TRUE(gate.must_draw(a, b));  // the first frame
    EXPECT_FALSE(gate.must_draw(a, b));
    banner_moved = true;
    EXPECT_TRUE(gate.must_draw(a, b));
    gate.force();
    EXPECT_TRUE(gate.must_draw(a, b));
    EXPECT_FALSE(gate.must_draw(a, b));
    static_cast<Canvas&>(b).fill_rect(0, 0, 1, 1, kWhite);
    EXPECT_TRUE(gate.must_draw(a, b));
    EXPECT_EQ(asked[0], 6);
    EXPECT_EQ(asked[1], 6);
}

void to_mode(TestWorld& w) {
    w.game.rng.fix_seed(7);
    w.game.start(Screen::Splash);
    while (w.game.screen() != Screen::Mode) w.frame();
}

void to_still_main(TestWorld& w) {
    to_mode(w);
    w.enter(Screen::Main);
    w.frames(120);
}

PanelTab& panel(TestWorld& w) { return *w.game.first<PlayerPlay>(); }

struct PictureCase {
    const char* name;
    // Runs up to the first frame compared.
    std::function<void(TestWorld&)> reach;
    // Runs the frames to the second one.
    std::function<void(TestWorld&)> next;
    bool same;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class SamePicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(SamePicture, IsTheSameDrawListAsTheLastFrame) {
    const PictureCase& c = GetParam();
    TestWorld w;
    DrawList list;
    w.record = &list;
    c.reach(w);
    DrawList first = list;
    ASSERT_GT(first.calls(), 1u);
    c.next(w);
    EXPECT_EQ(list == first, c.same) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SamePicture,
    ::testing::Values(
        PictureCase{"a still Main", to_still_main, [](TestWorld& w) { w.frames(1); }, true},
        PictureCase{"a still Main, a second on", to_still_main, [](TestWorld& w) { w.frames(60); }, true},
        PictureCase{"the splash fading in", [](TestWorld& w) { w.game.start(Screen::Splash); w.frames(3); },
                    [](TestWorld& w) { w.frames(1); }, false},
        PictureCase{"a pressed button's look", to_still_main,
                    [](TestWorld& w) {
                        Entity& play = *w.game.first(Kind::BtnPlay);
                        w.press(play.x + play.width() / 2, play.y + play.height() / 2);
                    },
                    false},
        PictureCase{"the music panel sliding",
                    [](TestWorld& w) {
                        to_still_main(w);
                        panel(w).show = 1;
                        w.frames(3);
                    },
                    [](TestWorld& w) { w.frames(1); }, false},
        PictureCase{"the music panel come to rest",
                    [](TestWorld& w) {
                        to_still_main(w);
                        panel(w).show = 1;
                        w.frames(60);
                    },
                    [](TestWorld& w) { w.frames(1); }, true},
        PictureCase{"the quiz clock ticking",
                    [](TestWorld& w) {
                        to_mode(w);
                        w.game.state.quiz = "Football";
                        w.game.state.quizno = 0;
                        w.game.state.difficulty = "Medium";
                        w.game.state.points = 0;
                        w.enter(Screen::Quiz);
                        w.frames(60);
                    },
                    [](TestWorld& w) { w.frames(60); }, false}),
    [](const ::testing::TestParamInfo<PictureCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The desktop window on SDL's dummy display, driven by a script; `every`
// draws every frame whole. Returns what the script printed.
struct WindowRun {
    bool ok = false;
    std::string out;
    std::vector<std::string> log;  // the frame log's lines
};

WindowRun run_window(const std::string& dir, const std::string& script, bool every) {
    std::filesystem::create_directories(dir);
    std::string log = dir + "/frames.log";
    std::remove(log.c_str());
    ::setenv("QUORL_FRAME_LOG", log.c_str(), 1);
    if (every) ::setenv("QUORL_DRAW_EVERY_FRAME", "1", 1);
    WindowRun r;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        DesktopOptions o;
        o.data_dir = dir;
        o.seed = 7;
        o.renderer = RendererChoice::Software;
        o.window_w = 576, o.window_h = 960;
        // No studio service: no banner turns up at a time of its own.
        o.settings.studio_web_host = "127.0.0.1:1";
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        {
            std::unique_ptr<Shell> shell = make_desktop_shell(o);
            if (shell) {
                Driver driver(*shell, out, err);
                std::istringstream in(script);
                r.ok = driver.run(in);
            }
        }
        SDL_Quit();
        std::rewind(out);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) r.out.append(buf, n);
        std::fclose(out);
        std::fclose(err);
    }
    ::unsetenv("QUORL_FRAME_LOG");
    ::unsetenv("QUORL_DRAW_EVERY_FRAME");
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) r.log.push_back(line);
    return r;
}

std::vector<Uint32> pixels(const std::string& path) {
    std::vector<Uint32> p;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        p.insert(p.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return p;
}

int drawn_in(const std::vector<std::string>& log, std::size_t from, std::size_t to) {
    int drawn = 0;
    for (std::size_t i = from; i < to && i < log.size(); ++i) drawn += log[i].ends_with("drawn 1");
    return drawn;
}

// A screenshot taken while frames are skipped is the whole frame on screen,
// the same as when every frame is drawn.
TEST(SkippedFrames, AScreenshotBetweenThemIsTheWholeFrame) {
    std::string dir = fresh_dir("frames-shot");
    const std::string script = "until-screen Mode\ntap-kind BtnGuest\nframes 240\nscreenshot " + dir +
                               "/shot.png\nframes 2\n";
    WindowRun skipping = run_window(dir, script, false);
    ASSERT_TRUE(skipping.ok);
    std::vector<Uint32> skipped = pixels(dir + "/shot.png");
    WindowRun every = run_window(dir, script, true);
    ASSERT_TRUE(every.ok);
    std::vector<Uint32> whole = pixels(dir + "/shot.png");
    ASSERT_EQ(skipped.size(), 576u * 960u);
    EXPECT_TRUE(skipped == whole);

    // The still Main before the screenshot was drawn once or twice, not
    // every frame; the frame after it is drawn whole again.
    std::size_t n = skipping.log.size();
    ASSERT_GT(n, 200u);
    EXPECT_LE(drawn_in(skipping.log, n - 120, n - 2), 2);
    EXPECT_TRUE(skipping.log[n - 2].ends_with("drawn 1")) << skipping.log[n - 2];
    EXPECT_EQ(drawn_in(every.log, 0, every.log.size()), int(every.log.size()));
    EXPECT_TRUE(skipping.log[n - 3].starts_with("frame " + std::to_string(n - 2) + " screen Main work_ms "))
        << skipping.log[n - 3];
}

// Skipping frames changes nothing the game does: the same script ends in the
// same state and the same entities, alarms and all.
TEST(SkippedFrames, TheGameRunsTheSameWithAndWithoutThem) {
    std::string dir = fresh_dir("frames-same");
    const std::string script =
        "service clock now 2026-12-23T10:00:00\nuntil-screen Mode\ntap-kind BtnGuest\nframes 30\ndump state\ntap-kind BtnPlay\nframes 20\n"
        "wheel -3\nframes 40\ndump entities\nback\nframes 30\ntap-kind BtnPlay\nframes 10\n"
        "dump state\ndump entities\n";
    WindowRun skipping = run_window(dir + "/a", script, false);
    WindowRun every = run_window(dir + "/b", script, true);
    ASSERT_TRUE(skipping.ok);
    ASSERT_TRUE(every.ok);
    std::vector<Json> a = lines(skipping.out), b = lines(every.out);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == b[i]) << "dump " << i << ":\n" << a[i] << "\n" << b[i];
    EXPECT_LT(drawn_in(skipping.log, 0, skipping.log.size()), int(skipping.log.size()));
}

}  // namespace
}  // namespace quorl::test
