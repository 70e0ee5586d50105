// The desktop window: its place kept between starts (a damaged file costs
// only the place), and a letterbox that follows the window's pixels.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/file_storage.h"
#include "platform/sdl/window_place.h"
#include "shell/desktop_shell.h"

namespace quorl::test {
namespace {

namespace fs = std::filesystem;

struct ParseCase {
    const char* name;
    std::string text;
    std::optional<WindowPlace> place;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class WindowFile : public ::testing::TestWithParam<ParseCase> {};

TEST_P(WindowFile, ReadsAWholePlaceOrNone) {
    const ParseCase& c = GetParam();
    std::optional<WindowPlace> got = parse_window_place(c.text);
    ASSERT_EQ(got.has_value(), c.place.has_value()) << c.name;
    if (!got) return;
    EXPECT_EQ(got->x, c.place->x);
    EXPECT_EQ(got->y, c.place->y);
    EXPECT_EQ(got->w, c.place->w);
    EXPECT_EQ(got->h, c.place->h);
    EXPECT_EQ(got->maximized, c.place->maximized);
}

// Test names from the cases' own names.
template <class Info>
std::string case_name(const Info& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFile,
    ::testing::Values(
        ParseCase{"written", window_place_text({-40, 30, 600, 1000, true}), WindowPlace{-40, 30, 600, 1000, true}},
        ParseCase{"edited by hand", "; mine\r\n[Window]\r\n w = 500 \r\nh=900\r\nx=10\r\ny=20\r\nzoom=3\r\n",
                  WindowPlace{10, 20, 500, 900, false}},
        ParseCase{"empty", "", std::nullopt},
        ParseCase{"cut short", "[Window]\nx=10\ny=20\nw=500\n", std::nullopt},
        ParseCase{"not numbers", "x=10\ny=20\nw=five hundred\nh=900\n", std::nullopt},
        ParseCase{"a number and more", "x=10\ny=20\nw=500px\nh=900\n", std::nullopt},
        ParseCase{"too large for an int", "x=10\ny=20\nw=500\nh=99999999999\n", std::nullopt},
        ParseCase{"no size", "x=10\ny=20\nw=0\nh=900\n", std::nullopt},
        ParseCase{"no screen is that big", "x=10\ny=20\nw=500\nh=40000\n", std::nullopt},
        ParseCase{"far off", "x=10\ny=-2000000\nw=500\nh=900\n", std::nullopt},
        ParseCase{"a stray byte", "x=1\0""0\ny=20\nw=500\nh=900\n"s, std::nullopt},
        ParseCase{"a line without a value", "x=10\ny=20\nw=500\nh=900\n\xff\xfe\n", std::nullopt},
        ParseCase{"maximised is 0 or 1", "x=10\ny=20\nw=500\nh=900\nmaximized=7\n", std::nullopt}),
    case_name<::testing::TestParamInfo<ParseCase>>);

struct FitCase {
    const char* name;
    WindowPlace saved;
    std::optional<WindowPlace> fitted;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class WindowFit : public ::testing::TestWithParam<FitCase> {};

// Two screens side by side: 1920 x 1050 usable, and 1280 x 1024 to its right.
const std::vector<ScreenRect> kScreens{{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};

TEST_P(WindowFit, KeepsTheWindowOnAScreen) {
    const FitCase& c = GetParam();
    std::optional<WindowPlace> got = fit_window_place(c.saved, kScreens);
    ASSERT_EQ(got.has_value(), c.fitted.has_value()) << c.name;
    if (!got) return;
    EXPECT_EQ(got->x, c.fitted->x) << c.name;
    EXPECT_EQ(got->y, c.fitted->y) << c.name;
    EXPECT_EQ(got->w, c.fitted->w) << c.name;
    EXPECT_EQ(got->h, c.fitted->h) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFit,
    ::testing::Values(
        FitCase{"where it was", {100, 40, 600, 1000}, WindowPlace{100, 40, 600, 1000}},
        FitCase{"on the second screen", {2200, 10, 500, 900}, WindowPlace{2200, 10, 500, 900}},
        FitCase{"taller than its screen", {2200, 0, 600, 1200}, WindowPlace{2200, 0, 600, 1024}},
        FitCase{"too small to read", {100, 40, 50, 60}, WindowPlace{100, 40, 240, 400}},
        FitCase{"title bar above the screen", {100, -30, 600, 1000}, WindowPlace{100, 0, 600, 1000}},
        FitCase{"on a screen now unplugged", {3400, 100, 600, 1000}, std::nullopt},
        FitCase{"a sliver left showing", {1900, 1040, 600, 900}, std::nullopt}),
    case_name<::testing::TestParamInfo<FitCase>>);

std::string temp_dir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("quorl-window-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

int run(const std::string& data_dir, const std::string& script, int w = 0, int h = 0) {
    DesktopOptions o;
    o.data_dir = data_dir;
    o.seed = 7;
    o.renderer = RendererChoice::Software;
    o.window_w = w, o.window_h = h;
    std::istringstream in(script);
    return run_desktop(o, &in);
}

struct Picture {
    int w = 0, h = 0;
    std::vector<Uint32> pixels;
    Uint32 at(int x, int y) const { return pixels[std::size_t(y) * w + x]; }
};

Picture load(const std::string& path) {
    Picture p;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    p.w = s->w, p.h = s->h;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        p.pixels.insert(p.pixels.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return p;
}

TEST(DesktopWindow, ItsPlaceIsKeptBetweenStartsButNotAOneOffSize) {
    std::string dir = temp_dir("kept");
    ASSERT_EQ(run(dir, "frames 2\nwindow 420 700\nframes 2\n"), 0);
    FileStorage storage(dir);
    std::optional<WindowPlace> saved = parse_window_place(storage.read(kWindowFile).value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->w, 420);
    EXPECT_EQ(saved->h, 700);

    ASSERT_EQ(run(dir, "frames 2\nscreenshot " + dir + "/next.png\n"), 0);
    Picture next = load(dir + "/next.png");
    EXPECT_EQ(next.w, 420);
    EXPECT_EQ(next.h, 700);

    // A size from the command line is for that start alone.
    ASSERT_EQ(run(dir, "frames 2\n", 600, 600), 0);
    EXPECT_EQ(storage.read(kWindowFile), window_place_text(*saved));
}

TEST(DesktopWindow, ADamagedPlaceOpensTheFirstWindowAndIsWrittenAnew) {
    std::string dir = temp_dir("damaged");
    FileStorage storage(dir);
    ASSERT_TRUE(storage.write_atomic(kWindowFile, "[Window]\nx=10\ny=\xff\xff\nw=420\nh=7"));
    ASSERT_EQ(run(dir, "frames 2\nscreenshot " + dir + "/first.png\n"), 0);
    // The dummy display is 1024 x 768: the first window fills 90 % of its
    // height at the design's shape.
    Picture first = load(dir + "/first.png");
    EXPECT_EQ(first.h, 691);
    EXPECT_EQ(first.w, 414);
    std::optional<WindowPlace> saved = parse_window_place(storage.read(kWindowFile).value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->h, 691);
}

// A window that grows to twice the design's height, and wider than its
// shape, must draw exactly as a window opened at that size: art rasterised at
// the new scale (not the old one stretched) and the picture centred between
// even bars.
TEST(DesktopWindow, TheLetterboxFollowsTheWindowsPixels) {
    std::string dir = temp_dir("letterbox");
    const std::string until_mode = "until-screen Mode\n";
    ASSERT_EQ(run(dir, until_mode + "window 2000 2560\nframes 2\nscreenshot " + dir + "/grown.png\n",
                  768, 1280), 0);
    ASSERT_EQ(run(dir, until_mode + "frames 2\nscreenshot " + dir + "/opened.png\n", 2000, 2560), 0);
    Picture grown = load(dir + "/grown.png"), opened = load(dir + "/opened.png");
    ASSERT_EQ(grown.w, 2000);
    ASSERT_EQ(grown.h, 2560);
    ASSERT_EQ(opened.w, 2000);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < grown.pixels.size(); ++i) differ += grown.pixels[i] != opened.pixels[i];
    EXPECT_EQ(differ, 0u);

    // At scale 2 the design is 1536 wide: bars of 232 on each side.
    const Uint32 bar = grown.at(0, 1280);
    for (int x : {0, 231, 1768, 1999}) EXPECT_EQ(grown.at(x, 1280), bar) << x;
    for (int x : {232, 1000, 1767}) EXPECT_NE(grown.at(x, 1280), bar) << x;
}

}  // namespace
}  // namespace quorl::test
