// "data.ini": every key round-trips, and no damaged or hostile file can do
// more than lose the keys it damaged. A file the game cannot read is loaded
// as nothing and left exactly as it was.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <random>

#include "online/player_name.h"
#include "tests/save_world.h"

namespace quorl::test {
namespace {

using namespace std::string_literals;

TEST(SaveFile, AllKeysRoundTripExactly) {
    GameState s = varied();
    std::string text = save_text(s);
    EXPECT_EQ(count_keys(text), 159);
    EXPECT_NE(text.find("[Player]\nname=Chiamaka\nmode=2\n"), std::string::npos);
    EXPECT_NE(text.find("CategoryScore5=37.5\n"), std::string::npos);
    EXPECT_NE(text.find("CategoryLocked49="), std::string::npos);
    EXPECT_NE(text.find("difficulty=Hard\n"), std::string::npos);
    GameState back = startup();
    load_text(back, text);
    EXPECT_EQ(state_json(back), state_json(s));
}

TEST(SaveFile, NumbersReadTheSameUnderACommaLocale) {
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
    const char* set = nullptr;
    for (const char* l : locales)
        if ((set = std::setlocale(LC_ALL, l))) break;
    if (!set) GTEST_SKIP() << "no comma-decimal locale installed";
    GameState s = varied();
    std::string text = save_text(s);
    GameState back = startup();
    load_text(back, text);
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(text.find("totalpts=367.5"), std::string::npos);
    EXPECT_EQ(back.totalpts, 367.5);
}

// Any name within the cap comes back exactly, through a real data.ini; a
// longer one comes back as its first 24 characters; none can reach another key.
TEST(SaveFile, NamesRoundTripAndCannotChangeOtherKeys) {
    auto times = [](const std::string& unit, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += unit;
        return s;
    };
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"Ada\n[Player]\nstars=99", "Ada\n[Player]\nstars=99"},
        {"stars=99", "stars=99"},
        {"[Categories]", "[Categories]"},
        {"100% real", "100% real"},
        {"%41 stays %41", "%41 stays %41"},
        {"x;comment # not", "x;comment # not"},
        {"  spaced  ", "  spaced  "},
        {"nul\0byte"s, "nul\0byte"s},
        {"\r\nrate=3\r\n", "\r\nrate=3\r\n"},
        {"Adébáyọ̀ Ọlá", "Adébáyọ̀ Ọlá"},
        {std::string(24, 'Z'), std::string(24, 'Z')},
        {std::string(25, 'Z'), std::string(24, 'Z')},
        {std::string(5000, 'Z'), std::string(24, 'Z')},
        // 24 characters of four bytes each, and of two
        {times("\xF0\x9F\x98\x80", 24), times("\xF0\x9F\x98\x80", 24)},
        {times("\xC3\xA9", 300), times("\xC3\xA9", 24)},
        {times("%\n", 12) + "=", times("%\n", 12)},
        // bytes that start no character count one each
        {std::string(1000, '\x80'), std::string(24, '\x80')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 24));
        TempDir dir;
        {
            FolderWorld saving(dir.path);
            saving.w.game.state.name = c.name;
            fun_save(saving.w.game);
        }
        std::string text = *read_whole_file(dir.file().string());
        EXPECT_EQ(count_keys(text), 159);
        FolderWorld loading(dir.path);
        fun_load(loading.w.game);
        const GameState& back = loading.w.game.state;
        EXPECT_EQ(back.name, c.expected);
        EXPECT_LE(name_chars(back.name), kMaxNameChars);
        EXPECT_EQ(back.stars, 0);
        EXPECT_EQ(back.rate, 0);
    }
}

// What a data.ini is, to tell whether anything changed it: its kind, where a
// link points, and its bytes (or, for a huge one, its size and time).
std::string snapshot(const fs::path& p) {
    struct stat st{};
    if (::lstat(p.c_str(), &st) != 0) return "none";
    std::string out = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " ";
    if (S_ISLNK(st.st_mode)) return out + fs::read_symlink(p).string();
    if (!S_ISREG(st.st_mode)) return out;
    if (st.st_size > (4 << 20)) return out + std::to_string(st.st_mtim.tv_nsec);
    // Root reads what the game could not.
    std::ifstream in(p, std::ios::binary);
    return out + std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process that cannot read the file `prepare_unreadable`
// made. As root (as CI runs) the child gives up root for the user nobody, as
// `setpriv --reuid=65534 --regid=65534 --clear-groups` would; anyone else is
// shut out by the file's mode alone. The child reports through its exit status.
void as_unprivileged(const std::function<void()>& body) {
    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(3);
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

// Another user's file in a folder the game may write: only the choice not to
// save keeps it.
void prepare_unreadable(const fs::path& file, const std::string& bytes) {
    write_file(file, bytes);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.parent_path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    } else {
        ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    }
}

TEST(SaveFile, DamagedAndHostileFilesLoadWhatTheyCanAndLoseNothing) {
    using Check = std::function<void(const GameState&)>;
    using Make = std::function<void(const fs::path&)>;
    struct Case {
        const char* what;
        Make make;
        Check check;
        // An unreadable file loads nothing and is left exactly as it was.
        bool readable = true;
        bool other_user = false;
    };
    auto bytes = [](std::string b) -> Make { return [b](const fs::path& p) { write_file(p, b); }; };
    auto link_to = [](const char* target) -> Make {
        return [target](const fs::path& p) { fs::create_symlink(target, p); };
    };
    auto untouched = [](const GameState& s) { EXPECT_EQ(state_json(s), state_json(startup())); };
    const std::string real = save_text(varied());
    std::string binary;
    std::mt19937 rng(7);
    for (int i = 0; i < 4096; ++i) binary += char(rng());
    auto long_line = [](std::size_t n) {
        return "[Player]\nname=" + std::string(n, 'x') + "stars=9\nrate=2\n";
    };
    Case cases[] = {
        {"garbage", bytes("this is not an ini file at all\n===\n[[[\n"), untouched},
        {"binary", bytes(binary), untouched},
        {"empty", bytes(""), untouched},
        {"100 KB line", bytes(long_line(100 * 1024)), [](const GameState& s) {
             EXPECT_EQ(s.name, "Guest");
             EXPECT_EQ(s.stars, 0);
             EXPECT_EQ(s.rate, 2);
         }},
        {"CRLF", bytes("[Player]\r\nstars=3\r\nname=Bola\r\n"), [](const GameState& s) {
             EXPECT_EQ(s.stars, 3);
             EXPECT_EQ(s.name, "Bola");
         }},
        {"byte-order mark", bytes("\xEF\xBB\xBF[Player]\nstars=4\n"), [](const GameState& s) { EXPECT_EQ(s.stars, 4); }},
        {"duplicate keys", bytes("[Player]\nstars=1\nstars=6\n"), [](const GameState& s) { EXPECT_EQ(s.stars, 6); }},
        {"missing [Player] header", bytes("stars=5\n[Categories]\nCategoryScore0=50\n"), [](const GameState& s) {
             EXPECT_EQ(s.stars, 5);
             EXPECT_EQ(s.CategoryScore[0], 50);
         }},
        {"[player] in small letters", bytes("[player]\nname=Ada\nstars=3\nrate=1\n[Categories]\nCategoryMedal2=4\n"),
         [](const GameState& s) {
             EXPECT_EQ(s.name, "Ada");
             EXPECT_EQ(s.stars, 3);
             EXPECT_EQ(s.rate, 1);
             EXPECT_EQ(s.CategoryMedal[2], 4);
         }},
        {"missing [Categories] header", bytes("[Player]\nstars=2\nCategoryScore4=97.5\nCategoryMedal4=2\n"),
         [](const GameState& s) {
             EXPECT_EQ(s.stars, 2);
             EXPECT_EQ(s.CategoryScore[4], 97.5);
             EXPECT_EQ(s.CategoryMedal[4], 2);
         }},
        {"a key's own section wins", bytes("[Junk]\nstars=6\n[Player]\nstars=1\n[More]\nstars=7\n"),
         [](const GameState& s) { EXPECT_EQ(s.stars, 1); }},
        {"not numbers", bytes("[Player]\nstars=12abc\ntotalpts=\nrate=nan\nmode=1e999\n"), untouched},
        {"out of range", bytes("[Player]\nstars=-1\nrate=-1e308\ntotalpts=1e300\nmode=3\npushed=-5\nmusic=1.5\n"
                               "[Categories]\nCategoryScore0=1e300\nCategoryScore1=300.5\nCategoryMedal0=3e9\n"
                               "CategoryMedal1=6\nCategoryMedal2=2.5\nCategoryLocked0=7\n"), untouched},
        {"not whole", bytes("[Player]\nstars=2.5\nrate=1.5\nmode=1.5\n"), untouched},
        {"the ends of each range", bytes("[Player]\nstars=1000000\nrate=3\ntotalpts=15000\nmode=2\npushed=0\n"
                                         "music=0\nlastmusic=2\n[Categories]\nCategoryScore0=300\n"
                                         "CategoryMedal0=5\nCategoryLocked0=1\nCategoryScore1=-0\n"),
         [](const GameState& s) {
             EXPECT_EQ(s.stars, 1e6);
             EXPECT_EQ(s.rate, 3);
             EXPECT_EQ(s.totalpts, 15000);
             EXPECT_EQ(s.mode, 2);
             EXPECT_EQ(s.pushed, 0);
             EXPECT_EQ(s.music, 0);
             EXPECT_EQ(s.lastmusic, 2);
             EXPECT_EQ(s.CategoryScore[0], 300);
             EXPECT_EQ(s.CategoryMedal[0], 5);
             EXPECT_EQ(s.CategoryLocked[0], 1);
             EXPECT_FALSE(std::signbit(s.CategoryScore[1]));
         }},
        {"bad difficulty", bytes("[Player]\ndifficulty=Insane\n"), untouched},
        {"bad music", bytes("[Player]\nmusic=7\nlastmusic=0\n"), untouched},
        {"key in a value", bytes("[Player]\nname=a\nstars=2 ; stars=9\n"), [](const GameState& s) {
             EXPECT_EQ(s.stars, 0);  // "2 ; stars=9" is not a number
         }},
        {"NUL in a line", bytes("[Player]\nstars=8\0\nrate=1\n"s), [](const GameState& s) {
             EXPECT_EQ(s.stars, 0);
             EXPECT_EQ(s.rate, 1);
         }},
        // Files the game cannot read: each keeps the start-up values and is
        // never saved over.
        {"another user's file", [&](const fs::path& p) { prepare_unreadable(p, real); }, untouched, false, true},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, untouched, false},
        {"a link to /dev/zero", link_to("/dev/zero"), untouched, false},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, untouched, false},
        {"a file that is not what its size says", link_to("/proc/self/status"), untouched, false},
        // sysfs gives its files a size of a page and far fewer bytes.
        {"a short read", link_to("/sys/devices/system/cpu/online"), untouched, false},
        {"1 GiB", [](const fs::path& p) {
             write_file(p, "");
             fs::resize_file(p, std::uintmax_t(1) << 30);
         }, untouched, false},
        {"just over 1 MB", bytes(real + std::string(kMaxSaveBytes + 1 - real.size(), '\n')), untouched, false},
        {"10 MB line", bytes(long_line(10 * 1024 * 1024)), untouched, false},
    };
    // A read that waits on a FIFO fails the test instead of hanging it.
    ::alarm(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir.file());
        const std::string before = snapshot(dir.file());
        GameState loaded;
        auto load_and_save = [&] {
            FolderWorld world(dir.path);
            fun_load(world.w.game);
            c.check(world.w.game.state);
            EXPECT_EQ(world.w.game.save_blocked, !c.readable);
            EXPECT_EQ(world.w.game.exists(Kind::SaveNotice), !c.readable);
            loaded = world.w.game.state;
            fun_save(world.w.game);
        };
        if (c.other_user)
            as_unprivileged(load_and_save);
        else
            load_and_save();
        if (!c.readable) {
            EXPECT_EQ(snapshot(dir.file()), before);
            continue;
        }
        // The first save writes back all that was loaded.
        FolderWorld again(dir.path);
        fun_load(again.w.game);
        EXPECT_EQ(state_json(again.w.game.state), state_json(loaded));
    }
    ::alarm(0);
}

}  // namespace
}  // namespace quorl::test
