// Typing on the desktop: the one-line field's editing rules, and the cards
// over the game, which have the keyboard while they are open.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "online/player_name.h"
#include "online/sign_in.h"
#include "platform/sdl/desktop_dialogs.h"
#include "platform/sdl/text_edit.h"
#include "shell/desktop_shell.h"
#include "tests/test_world.h"

namespace quorl::test {
namespace {

TEST(TextEdit, EditsWholeCharactersOnOneCappedLine) {
    TextEdit t(6, "Adé");
    EXPECT_EQ(t.caret(), t.text().size());
    t.backspace();  // é is two bytes, one character
    EXPECT_EQ(t.text(), "Ad");
    t.insert("a\nb\tc");  // a pasted line break becomes a space; the cap holds
    EXPECT_EQ(t.text(), "Ada b ");
    EXPECT_EQ(t.chars(), 6u);
    t.insert("more");
    EXPECT_EQ(t.text(), "Ada b ");
    t.home();
    t.right();
    t.delete_ahead();
    EXPECT_EQ(t.text(), "Aa b ");
    t.set_caret_chars(100);
    EXPECT_EQ(t.caret(), t.text().size());
    TextEdit odd(24, std::string("x\0y\xff", 4));
    EXPECT_EQ(odd.text(), "x y\xEF\xBF\xBD");
    t.set_composition("に");
    EXPECT_EQ(t.composition(), "に");
}

// The texts a card draws.
struct Texts final : Canvas {
    std::vector<std::string> texts;
    void set_origin(double, double) override {}
    void draw_image(ImageId, int, double, double, double, double, Color, double) override {}
    void fill_rect(double, double, double, double, Color, double) override {}
    void fill_round_rect(double, double, double, double, double, Color, double) override {}
    void draw_text(double, double, std::string_view t, const TextStyle&, double) override { texts.emplace_back(t); }
    bool has(const std::string& t) const { return std::find(texts.begin(), texts.end(), t) != texts.end(); }
};

SDL_Event text_event(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event key_event(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}

void press_key(SDL_Keycode key) {
    SDL_Event down = key_event(key, true), up = key_event(key, false);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
}

// Typing past the cap is refused and said so, until the next edit; the text
// input card shows it under its field.
TEST(TextEdit, AFullFieldSaysWhyTheTypingStopped) {
    TextEdit t(4, "Ada");
    EXPECT_FALSE(t.cut_short());
    t.insert("é");
    EXPECT_FALSE(t.cut_short());  // it fit exactly
    t.insert("x");
    EXPECT_TRUE(t.cut_short());
    EXPECT_EQ(t.text(), "Adaé");
    EXPECT_EQ(cap_note(t), "A name has at most 4 characters");
    t.backspace();
    EXPECT_EQ(cap_note(t), "");
    t.insert("Obi");  // pasted, in part
    EXPECT_TRUE(t.cut_short());
    EXPECT_EQ(t.text(), "AdaO");

    FixedMeasure measure;
    ModalArt art;
    TextInputCard card("Please Enter Your Name", std::string(24, 'A'), 24, [](bool, const std::string&) {});
    auto drawn = [&] {
        Texts c;
        card.draw({c, measure, art, 0});
        return c.has("A name has at most 24 characters");
    };
    EXPECT_FALSE(drawn());
    card.event(text_event("B"), measure);
    EXPECT_TRUE(drawn());
    card.event(key_event(SDLK_BACKSPACE, true), measure);
    EXPECT_FALSE(drawn());
}

// The real desktop shell on SDL's dummy video, standing on Categories, where
// the Back key (Backspace, Escape) would lead to Main.
struct Window : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
        dir = (std::filesystem::temp_directory_path() / ("quorl-typing-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        DesktopOptions o;
        o.data_dir = dir;
        o.renderer = RendererChoice::Software;
        o.window_w = 384, o.window_h = 640;
        o.settings.studio_web_host = studio;
        shell = make_desktop_shell(o);
        ASSERT_TRUE(shell);
        while (shell->game().screen() != Screen::Mode) frames(1);
        listen();
    }
    // The dialog's answers, heard by an entity of the screen.
    void listen() {
        probe = static_cast<Probe*>(shell->game().adopt(std::make_unique<Probe>(), 0, 0));
        probe->reply_hook = [this](Probe&, const Reply& r) {
            if (r.channel == Channel::Dialog) answers.push_back(r.body);
        };
    }
    void TearDown() override {
        shell.reset();
        SDL_Quit();
        std::filesystem::remove_all(dir);
    }
    // Frames on the window's own input, keys and all.
    void frames(int n) {
        for (int i = 0; i < n; ++i) shell->live_frame();
    }
    Game& game() { return shell->game(); }

    // A studio host where nothing listens: the service is down.
    std::string studio = "127.0.0.1:1";
    std::string dir;
    std::unique_ptr<Shell> shell;
    Probe* probe = nullptr;
    std::vector<Json> answers;
};

TEST_F(Window, TheTextInputCardHasTheKeyboardAndAnswersWithItsId) {
    game().switch_to(Screen::Categories);
    frames(1);
    listen();
    int id = game().platform.dialogs->text_input("Please Enter Your Name", "Bo");
    SDL_Event typed = text_event("lá");
    SDL_PushEvent(&typed);
    press_key(SDLK_BACKSPACE);  // the card's, not the game's Back key
    press_key(SDLK_LEFT);
    SDL_Event more = text_event("x");
    SDL_PushEvent(&more);
    press_key(SDLK_RETURN);
    frames(3);
    EXPECT_EQ(game().screen(), Screen::Categories);
    EXPECT_FALSE(game().dialog_has_keyboard());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (Json{{"id", id}, {"status", true}, {"text", "Boxl"}}));

    int second = game().platform.dialogs->text_input("Please Enter Your Name", "");
    EXPECT_TRUE(game().dialog_has_keyboard());
    SDL_Event typed2 = text_event("Obi");
    SDL_PushEvent(&typed2);
    press_key(SDLK_ESCAPE);  // its key-up comes after the card has closed
    frames(3);
    EXPECT_EQ(game().screen(), Screen::Categories);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], (Json{{"id", second}, {"status", false}, {"text", "Obi"}}));
    // With the card gone, Escape is the Back key again.
    press_key(SDLK_ESCAPE);
    frames(2);
    EXPECT_EQ(game().screen(), Screen::Main);
}

// A line of free text (a report's note) takes far more than a name: the card
// scrolls it in its field, draws every frame, and caps it at its own length.
TEST_F(Window, ALongLineIsTypedWholeUpToItsCap) {
    game().switch_to(Screen::Categories);
    frames(1);
    listen();
    int id = game().platform.dialogs->text_line("Anything to add? (optional)", "", 200);
    std::string want;
    for (int i = 0; i < 30; ++i) {
        SDL_Event typed = text_event("ẹ wide words ");  // 13 characters
        SDL_PushEvent(&typed);
        frames(1);
        want += "ẹ wide words ";
    }
    press_key(SDLK_HOME);
    frames(1);
    press_key(SDLK_RETURN);
    frames(3);
    ASSERT_EQ(answers.size(), 1u);
    std::string cut;  // the first 200 characters
    std::size_t chars = 0;
    for (std::size_t i = 0; i < want.size() && chars < 200; ++i) {
        cut += want[i];
        if (i + 1 == want.size() || (static_cast<unsigned char>(want[i + 1]) & 0xC0) != 0x80) ++chars;
    }
    EXPECT_EQ(answers[0], (Json{{"id", id}, {"status", true}, {"text", cut}}));
    // A name's input is still a name's.
    game().platform.dialogs->text_input("Please Enter Your Name", "");
    SDL_Event typed = text_event("abcdefghijklmnopqrstuvwxyz");
    SDL_PushEvent(&typed);
    press_key(SDLK_RETURN);
    frames(3);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1]["text"], "abcdefghijklmnopqrstuvwx");
}

// The keys of the frame a card closes in were typed at the card: on Mode with
// the focus ring on "Play Online", a space that comes just after Escape
// closed the card presses nothing (it would open the sign-in card). A few
// frames later the same space is the game's again.
TEST_F(Window, TheKeysOfTheFrameACardClosesInNeverReachTheGame) {
    press_key(SDLK_TAB);
    frames(2);
    Entity* sign = game().first(Kind::BtnSign);
    ASSERT_TRUE(sign && game().focus == sign->id);
    game().platform.dialogs->text_input("Please Enter Your Name", "Ada");
    press_key(SDLK_ESCAPE);
    frames(1);
    ASSERT_FALSE(game().dialog_has_keyboard());
    press_key(SDLK_SPACE);
    SDL_Event space = text_event(" ");
    SDL_PushEvent(&space);
    frames(3);
    EXPECT_FALSE(game().dialog_has_keyboard()) << "the space pressed Play Online";
    EXPECT_EQ(answers.size(), 1u);
    press_key(SDLK_SPACE);
    frames(3);
    EXPECT_TRUE(game().dialog_has_keyboard()) << "Play Online opens the sign-in card";
}

// With the service down, "Play Online" opens the sign-in card, the sign-in
// fails within a moment without holding up a frame, the card says so, and
// Escape leaves the player on Mode, offline. A finished run then posts
// nothing and still saves.
TEST_F(Window, WithTheServiceDownPlayOnlineAndARunNeitherStallNorCrash) {
    Entity* sign = game().first(Kind::BtnSign);
    InputFrame in;
    in.x = sign->x + 100, in.y = sign->y + 40;
    in.pressed = in.down = true;
    shell->frame(in);
    in.pressed = in.down = false, in.released = true;
    shell->frame(in);
    SDL_Event typed = text_event("Ada");
    SDL_PushEvent(&typed);
    press_key(SDLK_RETURN);
    double slowest = 0;
    for (int i = 0; i < 120; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        frames(1);
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    EXPECT_LT(slowest, 1.0);  // a stall would wait out a connect timeout of 4 s
    EXPECT_EQ(game().screen(), Screen::Mode);
    press_key(SDLK_ESCAPE);
    frames(3);
    EXPECT_EQ(game().screen(), Screen::Mode);
    EXPECT_EQ(game().state.online, 0);
    EXPECT_FALSE(game().platform.game->signed_in());

    game().state.online = 1;  // as if the service went down mid-run
    game().state.mode = 2;
    game().state.quiz = "Football";
    game().state.points = 50;
    game().switch_to(Screen::Results);
    frames(2);
    Entity* leader = game().first(Kind::BtnResultLeader);
    ASSERT_TRUE(leader && leader->visible);
    in = InputFrame{};
    in.x = leader->x + 100, in.y = leader->y + 40;
    in.pressed = in.down = true;
    shell->frame(in);
    in.pressed = in.down = false, in.released = true;
    shell->frame(in);
    frames(30);
    EXPECT_EQ(game().screen(), Screen::Results);
    EXPECT_TRUE(std::filesystem::exists(dir + "/data.ini"));
}

}  // namespace
}  // namespace quorl::test
