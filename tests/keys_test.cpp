// Playing with the keyboard. The key table drives the headless game through
// the scripted driver to a screen, presses one key and names everything it
// changed; each case runs again with a dialog holding the keyboard, where the
// same key must change nothing. Then: a key's tap does what a finger's does,
// the save notice takes the keys, and a whole run is played with keys alone.
#include <gtest/gtest.h>

#include <set>

#include "platform/sdl/sdl_keys.h"
#include "runtime/save_file.h"
#include "tests/script_run.h"
#include "tests/test_world.h"
#include "ui/focus.h"
#include "ui/save_notice.h"

namespace quorl::test {
namespace {

// Ways to a screen from a fresh start (seed 7) with the pointer, so that the
// ring is not yet shown, or with a key or two, so that it is.
const std::string kMain = "until-screen Mode\ntap-kind BtnGuest\nframes 2\n";
const std::string kList = kMain + "tap-kind BtnPlay\nframes 30\n";
const std::string kDifficulty = kList + "tap 693 372\nuntil-screen Difficulty 10\nframes 2\n";
const std::string kQuiz = kDifficulty + "tap-kind BtnStart\nuntil-screen Quiz 10\nframes 2\n";
const std::string kOnPlay = kMain + "key Tab\nframes 1\n";
const std::string kOnMenu = kOnPlay + "key Up\nframes 1\n";
const std::string kMenuOpen = kOnMenu + "key Return\nframes 2\n";
const std::string kOnHard = kDifficulty + "key Down\nkey Down\nkey Down\nframes 3\n";
const std::string kOnFirstRow = kList + "key Down\nframes 1\n";
const std::string kPanelShown = "press 700 1230\nmove 560 1230\nframes 40\nrelease 560 1230\nframes 30\n";

struct KeyCase {
    const char* name;
    std::string setup;
    std::string key;                // the key's name as the driver takes it
    std::set<std::string> effects;  // all that the key may change
};

struct KeyRun {
    KeyCase c;
    bool dialog;  // a dialog has the keyboard when the key comes
};

void PrintTo(const KeyRun& r, std::ostream* os) { *os << r.c.name << (r.dialog ? " under a dialog" : ""); }

const Json* find_kind(const Json& ents, const std::string& kind) {
    for (const Json& e : ents)
        if (e["kind"] == kind) return &e;
    return nullptr;
}

std::string focused(const Json& ents) {
    for (const Json& e : ents)
        if (e.value("focus", false)) return e["kind"];
    return "";
}

// What a key changed, as the player would see it.
std::set<std::string> effects(const Json& before, const Json& after, const Json& ents_before,
                              const Json& ents_after, const Json& calls) {
    std::set<std::string> out;
    for (const char* field : {"screen", "quiz", "difficulty", "music", "points"})
        if (before[field] != after[field]) out.insert(std::string(field) + " " + after[field].dump());
    for (const Json& call : calls)
        if (call["op"] == "toggle_full_screen") out.insert("full screen");
    if (before["screen"] != after["screen"]) return out;
    if (focused(ents_before) != focused(ents_after)) out.insert("focus " + focused(ents_after));
    if (!find_kind(ents_before, "BtnHome") && find_kind(ents_after, "BtnHome")) out.insert("menu opened");
    const Json *list0 = find_kind(ents_before, "CategoryFun"), *list1 = find_kind(ents_after, "CategoryFun");
    if (list0 && list1 && list0->at("y") != list1->at("y")) out.insert("list scrolled");
    // The button answered: the wrong one turns red, a right one gets the burst.
    for (const char* kind : {"QuizA", "QuizB", "QuizC", "QuizD"}) {
        const Json* b = find_kind(ents_after, kind);
        const Json* burst = find_kind(ents_after, "EfCorrect");
        bool red = b && b->at("fields")["Wrong"] == "#FF0000";
        bool right = b && burst && burst->at("y") == b->at("y").get<double>() - 70 &&
                     !find_kind(ents_before, "EfCorrect");
        if (red || right) out.insert(std::string("answered ") + kind);
    }
    return out;
}

class Keys : public testing::TestWithParam<KeyRun> {};

TEST_P(Keys, ActAsTheTableSays) {
    const KeyRun& r = GetParam();
    std::string script = r.c.setup + (r.dialog ? "service dialog keyboard 1\n" : "") +
                         "dump calls\ndump state\ndump entities\nkey " + r.c.key +
                         "\nframes 2\ndump state\ndump entities\ndump calls\n";
    ScriptRun run = run_script(script, fresh_dir("keys"), 7);
    ASSERT_TRUE(run.ok) << run.err;
    auto out = lines(run.out);
    ASSERT_EQ(out.size(), 6u);
    std::set<std::string> expected = r.dialog ? std::set<std::string>{} : r.c.effects;
    EXPECT_EQ(effects(out[1], out[3], out[2], out[4], out[5]), expected);
}

const KeyCase kCases[] = {
    // On Quiz, 1 to 4 and A to D answer from the top; the ring has no place.
    {"Digit1", kQuiz, "1", {"answered QuizA"}},
    {"Digit2", kQuiz, "2", {"answered QuizB"}},
    {"Digit3", kQuiz, "3", {"answered QuizC"}},
    {"Digit4", kQuiz, "4", {"answered QuizD", "points 7.5"}},
    {"KeypadDigit2", kQuiz, "Keypad 2", {"answered QuizB"}},
    {"LetterA", kQuiz, "A", {"answered QuizA"}},
    {"LetterB", kQuiz, "B", {"answered QuizB"}},
    {"LetterC", kQuiz, "c", {"answered QuizC"}},
    {"LetterD", kQuiz, "D", {"answered QuizD", "points 7.5"}},
    {"TabOnQuiz", kQuiz, "Tab", {}},
    {"EnterOnQuiz", kQuiz, "Return", {}},
    // Elsewhere the digits and letters are nobody's.
    {"DigitOnMain", kOnPlay, "1", {}},
    {"LetterOnMain", kOnPlay, "A", {}},
    // The first move shows the ring on the screen's first control, the next
    // ones walk the controls in reading order, round and round.
    {"TabShowsTheRing", kMain, "Tab", {"focus BtnPlay"}},
    {"ShiftTabShowsTheRing", kMain, "Shift+Tab", {"focus BtnPlay"}},
    {"EnterShowsTheRing", kMain, "Return", {"focus BtnPlay"}},
    {"Tab", kOnPlay, "Tab", {"focus BtnInstructions"}},
    {"Down", kOnPlay, "Down", {"focus BtnInstructions"}},
    {"Right", kOnPlay, "Right", {"focus BtnInstructions"}},
    {"ShiftTabToTheTopBar", kOnPlay, "Shift+Tab", {"focus BtnMenu"}},
    {"UpToTheTopBar", kOnPlay, "Up", {"focus BtnMenu"}},
    {"LeftToTheTopBar", kOnPlay, "Left", {"focus BtnMenu"}},
    {"UpRoundToTheEnd", kOnMenu, "Up", {"focus BtnOpen"}},
    {"ShownPanelInReadingOrder", kMain + kPanelShown + "key Tab\nframes 1\n", "Tab", {"focus BtnPlay"}},
    {"UpRoundToTheListsEnd", kList + "key Up\nkey Up\nkey Up\nframes 3\n", "Up",
     {"focus CategoryUnlock", "list scrolled"}},
    // Enter or Space taps the control the ring is on.
    {"EnterOnPlay", kOnPlay, "Return", {"screen \"Categories\""}},
    {"SpaceOnPlay", kOnPlay, "Space", {"screen \"Categories\""}},
    {"KeypadEnterOnPlay", kOnPlay, "Keypad Enter", {"screen \"Categories\""}},
    {"EnterOnTheMenuButton", kOnMenu, "Return", {"menu opened", "focus BtnHome"}},
    {"EnterOnTheMusicEntry", kMenuOpen + "key Down\nframes 1\n", "Return", {"music 0.0", "focus BtnPlay"}},
    {"EnterOnHome", kList + "key Up\nkey Up\nkey Return\nframes 4\n", "Return", {"screen \"Main\""}},
    {"EnterOnTheBackArrow", kList + "key Up\nkey Up\nkey Up\nframes 3\n", "Return", {"screen \"Main\""}},
    {"EnterOnARow", kOnFirstRow + "key Down\nframes 1\n", "Return",
     {"screen \"Difficulty\"", "quiz \"Football\""}},
    {"EnterOnHard", kOnHard, "Return", {"difficulty \"Hard\""}},
    {"SpaceOnStart", kOnHard + "key Down\nframes 1\n", "Space", {"screen \"Quiz\""}},
    {"EnterOnThePanelsPlayTab", kMain + kPanelShown + "key Tab\nframes 1\n", "Return", {"music 0.0"}},
    // M is the menu's music toggle on any screen, Quiz too; F11 full screen.
    {"MOnMain", kMain, "M", {"music 0.0"}},
    {"MOnQuiz", kQuiz, "m", {"music 0.0"}},
    {"F11OnMain", kMain, "F11", {"full screen"}},
    {"F11OnQuiz", kQuiz, "F11", {"full screen"}},
    // Escape and Backspace are the Back key.
    {"EscapeOnCategories", kList, "Escape", {"screen \"Main\""}},
    {"BackspaceOnDifficulty", kDifficulty, "Backspace", {"screen \"Categories\""}},
    {"EscapeOnQuiz", kQuiz, "Escape", {"screen \"Categories\""}},
    // A key the game has no use for does nothing.
    {"OtherKey", kOnPlay, "Q", {}},
};

std::vector<KeyRun> all_runs() {
    std::vector<KeyRun> runs;
    for (bool dialog : {false, true})
        for (const KeyCase& c : kCases) runs.push_back({c, dialog});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Table, Keys, testing::ValuesIn(all_runs()),
                         [](const testing::TestParamInfo<KeyRun>& i) {
                             return std::string(i.param.c.name) + (i.param.dialog ? "_UnderADialog" : "");
                         });

// What the window's key events become: Back on its release, the rest on
// their first press, nothing for a held key's repeats or the desktop's
// shortcuts, and the digits by their place on the keyboard.
TEST(SdlKeys, EventsBecomeTheGamesKeys) {
    struct Row {
        Uint32 type;
        SDL_Keycode sym;
        SDL_Scancode code;
        Uint16 mod;
        Uint8 repeat;
        Key key;
    };
    const Row rows[] = {
        {SDL_KEYDOWN, SDLK_1, SDL_SCANCODE_1, 0, 0, Key::Digit1},
        {SDL_KEYDOWN, SDLK_AMPERSAND, SDL_SCANCODE_1, 0, 0, Key::Digit1},  // AZERTY
        {SDL_KEYDOWN, SDLK_KP_4, SDL_SCANCODE_KP_4, 0, 0, Key::Digit4},
        {SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D, 0, 0, Key::D},
        {SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D, KMOD_LSHIFT, 0, Key::D},
        {SDL_KEYDOWN, SDLK_m, SDL_SCANCODE_M, 0, 0, Key::M},
        {SDL_KEYDOWN, SDLK_m, SDL_SCANCODE_M, KMOD_LCTRL, 0, Key::None},
        {SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB, 0, 0, Key::Tab},
        {SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, 0, Key::ShiftTab},
        {SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LALT, 0, Key::None},
        {SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 0, Key::Down},
        {SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 1, Key::None},
        {SDL_KEYUP, SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 0, Key::None},
        {SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, 0, 0, Key::Enter},
        {SDL_KEYDOWN, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, 0, Key::Enter},
        {SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 0, 0, Key::Space},
        {SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11, 0, 0, Key::FullScreen},
        {SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 0, Key::None},
        {SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 0, Key::Back},
        {SDL_KEYUP, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, 0, Key::Back},
        {SDL_KEYUP, SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, 0, 0, Key::Back},
        {SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, 0, 0, Key::None},
    };
    for (const Row& r : rows) {
        SDL_KeyboardEvent e{};
        e.type = r.type;
        e.repeat = r.repeat;
        e.keysym.sym = r.sym;
        e.keysym.scancode = r.code;
        e.keysym.mod = r.mod;
        EXPECT_EQ(key_from_sdl(e), r.key) << SDL_GetKeyName(r.sym) << " mod " << r.mod << " type " << r.type;
    }
}

// A game online (so usage events are sent) on `s`, ready for one tap.
std::unique_ptr<TestWorld> world_on(Screen s, bool menu_open) {
    auto w = std::make_unique<TestWorld>();
    w->game.rng.fix_seed(7);
    w->game.start();
    while (w->game.screen() != Screen::Mode) w->frame();
    GameState& st = w->game.state;
    st.online = 1, st.quiz = "Football", st.quizno = 0, st.difficulty = "Medium", st.points = 45;
    w->enter(s);
    w->frames(3);
    if (menu_open) {
        w->press(720, 48);
        w->release(720, 48);
    }
    w->services.take_calls();
    return w;
}

std::vector<std::string> live_kinds(Game& g) {
    std::vector<std::string> out;
    for (Entity* e : g.live()) out.emplace_back(kind_name(e->kind));
    return out;
}

struct TapCase {
    Screen screen;
    Kind control;
    bool menu_open;
    Key key;  // the key that taps it once the ring is on it
};

// Whatever a finger's tap on a control does (points, effects, pips, claims,
// usage events, saves, sounds), a key's tap on it does, in as many frames.
TEST(KeyTap, DoesWhatAFingersTapDoes) {
    const TapCase cases[] = {
        {Screen::Categories, Kind::CategoryPlay, false, Key::Enter},
        {Screen::Results, Kind::BtnPlayAgain, false, Key::Space},
        {Screen::Results, Kind::BtnTopBack, false, Key::Enter},
        {Screen::Quiz, Kind::QuizA, false, Key::Digit1},
        {Screen::Quiz, Kind::QuizD, false, Key::D},
        {Screen::Difficulty, Kind::DiffHard, false, Key::Enter},
        {Screen::Instructions, Kind::BtnHome, true, Key::Enter},
        {Screen::Main, Kind::BtnMute, true, Key::Enter},
        {Screen::Mode, Kind::BtnMenu, false, Key::Enter},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(std::string(kind_name(c.control)) + " on " + std::string(screen_name(c.screen)));
        auto finger = world_on(c.screen, c.menu_open);
        Entity* target = finger->game.first(c.control);
        ASSERT_NE(target, nullptr);
        double x = target->x + target->width() / 2 - finger->game.scroll_x;
        double y = target->y + target->height() / 2 - finger->game.scroll_y;
        finger->press(x, y);
        finger->frame();
        finger->release(x, y);
        finger->frames(2);

        auto keys = world_on(c.screen, c.menu_open);
        keys->game.focus = keys->game.first(c.control)->id;
        // A finger's tap acts on its release, in its third frame.
        keys->frames(2);
        keys->key(c.key);
        keys->frames(2);

        EXPECT_EQ(keys->game.screen(), finger->game.screen());
        EXPECT_EQ(state_json(keys->game.state), state_json(finger->game.state));
        EXPECT_EQ(keys->services.take_calls(), finger->services.take_calls());
        EXPECT_EQ(live_kinds(keys->game), live_kinds(finger->game));
    }
}

// The save notice holds the keys as it holds the touches: the ring goes to
// its "OK" alone, M does nothing under it, and Enter closes it.
TEST(KeyTap, TheSaveNoticeTakesTheKeys) {
    TestWorld w;
    w.storage.files[kSaveFile] = "[Player]\nstars=6\n";
    w.storage.unreadable.insert(kSaveFile);
    w.game.start();
    while (w.game.screen() != Screen::Mode) w.frame();
    w.frame();
    Entity* notice = w.game.first(Kind::SaveNotice);
    ASSERT_TRUE(notice && notice->visible);
    double music = w.game.state.music;
    for (Key k : {Key::Tab, Key::Down, Key::ShiftTab}) {
        w.key(k);
        EXPECT_EQ(w.game.focus, notice->id);
    }
    w.key(Key::M);
    EXPECT_EQ(w.game.state.music, music);
    w.key(Key::Enter);
    EXPECT_FALSE(w.game.exists(Kind::SaveNotice));
    w.frame();
    EXPECT_EQ(w.game.find(w.game.focus)->kind, Kind::BtnSign);
    w.key(Key::Down);
    EXPECT_EQ(w.game.find(w.game.focus)->kind, Kind::BtnGuest);
    w.key(Key::Enter);
    w.frame();
    EXPECT_EQ(w.game.screen(), Screen::Main);
}

// The first touch of the pointer puts the ring away; it comes back with a key.
TEST(KeyTap, ThePointerPutsTheRingAway) {
    auto w = world_on(Screen::Main, false);
    w->key(Key::Tab);
    ASSERT_EQ(w->game.find(w->game.focus)->kind, Kind::BtnPlay);
    w->press(384, 1200);
    EXPECT_EQ(w->game.focus, 0u);
    w->release(384, 1200);
    w->enter(Screen::Categories);
    w->frames(3);
    EXPECT_EQ(w->game.focus, 0u);  // the keys are not in use
    w->key(Key::Up);
    EXPECT_EQ(w->game.find(w->game.focus)->kind, Kind::CategoryPlay);
}

// Mode to Results with the keyboard alone, and back to Categories.
TEST(KeyTap, AWholeRunWithTheKeysAlone) {
    std::string script = "until-screen Mode\nkey Tab\nkey Down\nkey Return\nuntil-screen Main 10\n"
                         "key Return\nuntil-screen Categories 10\nframes 3\n"
                         "key Down\nkey Return\nuntil-screen Difficulty 10\n"
                         "key Down\nkey Down\nkey Return\nkey Down\nkey Return\nuntil-screen Quiz 10\n";
    // One answer, then the effects' 41 frames before the next one counts.
    for (int q = 0; q < 30; ++q) script += "key " + std::string(q % 2 ? "B" : "3") + "\nframes 45\n";
    script += "until-screen Results 400\nframes 2\ndump state\ndump entities\n"
              "key Escape\nuntil-screen Categories 10\nframes 3\ndump entities\n";
    ScriptRun r = run_script(script, fresh_dir("keyrun"), 7);
    ASSERT_TRUE(r.ok) << r.err;
    auto out = lines(r.out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]["screen"], "Results");
    EXPECT_EQ(out[0]["difficulty"], "Hard");
    EXPECT_GT(out[0]["points"].get<double>(), 0);
    EXPECT_EQ(focused(out[1]), "BtnPlayAgain");
    EXPECT_EQ(focused(out[2]), "CategoryPlay");
}

}  // namespace
}  // namespace quorl::test
