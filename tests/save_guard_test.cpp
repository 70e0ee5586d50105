// Saving that loses nothing: a failed or refused save keeps the old file, a
// killed one leaves no short file, and its temporary files are ours alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "tests/save_world.h"
#include "ui/save_notice.h"

namespace quorl::test {
namespace {

TEST(SaveFile, AFailedSaveKeepsTheOldFileAndLogsOneLine) {
    TestWorld w;
    w.storage.files[kSaveFile] = "[Player]\nstars=2\n";
    w.storage.fail_writes = true;
    w.services.take_calls();
    fun_save(w.game);
    EXPECT_EQ(w.storage.files[kSaveFile], "[Player]\nstars=2\n");
    Json calls = w.services.take_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["service"], "log");
}

// Less the banner's, which come and go on their own alarms.
std::vector<Json> log_lines(TestWorld& w) {
    std::vector<Json> out;
    for (const Json& c : w.services.take_calls())
        if (c["service"] == "log" && c["line"] != "Add banner" &&
            c["line"].get<std::string>().rfind("Moving banner: ", 0) != 0)
            out.push_back(c["line"]);
    return out;
}

// The player hears of it once, in the game's own look, and nothing they do in
// that run writes over the file.
TEST(SaveFile, AnUnreadableFileIsToldOnceAndNeverSavedOver) {
    TestWorld w;
    w.storage.files[kSaveFile] = "[Player]\nstars=6\n";
    w.storage.unreadable.insert(kSaveFile);
    w.game.start();
    while (w.game.screen() != Screen::Mode) w.frame();
    std::vector<Json> lines = log_lines(w);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].get<std::string>().find("Could not read data.ini (test)"), std::string::npos);
    EXPECT_EQ(w.game.state.stars, 0);
    w.frame();
    Entity* notice = w.game.first(Kind::SaveNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->visible);

    // It takes every touch: "Play as Guest" under it does nothing, and a
    // press that began off "OK" does not close it.
    w.press(600, 890);
    w.release(600, 890);
    w.press(100, 100);
    w.release(SaveNotice::kOkX + 100, SaveNotice::kOkY + 40);
    EXPECT_EQ(w.game.screen(), Screen::Mode);
    ASSERT_TRUE(w.game.exists(Kind::SaveNotice));
    w.press(SaveNotice::kOkX + 100, SaveNotice::kOkY + 40);
    w.release(SaveNotice::kOkX + 100, SaveNotice::kOkY + 40);
    EXPECT_FALSE(w.game.exists(Kind::SaveNotice));
    w.press(600, 890);
    w.release(600, 890);
    w.frame();
    EXPECT_EQ(w.game.screen(), Screen::Main);

    w.game.state.stars = 1;
    fun_save(w.game);
    EXPECT_EQ(w.storage.files[kSaveFile], "[Player]\nstars=6\n");
    lines = log_lines(w);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].get<std::string>().find("Not saving data.ini"), std::string::npos);
    EXPECT_FALSE(w.game.exists(Kind::SaveNotice));
}

std::string notice_text(TestWorld& w) {
    Json out;
    w.game.first(Kind::SaveNotice)->dump_fields(out);
    return out["text"];
}

void tap_at(TestWorld& w, double x, double y) {
    w.press(x, y);
    w.frame();
    w.release(x, y);
    w.frame();
}

void tap_kind(TestWorld& w, Kind k) {
    Entity* e = w.game.first(k);
    tap_at(w, e->x + e->width() / 2 - w.game.scroll_x, e->y + e->height() / 2 - w.game.scroll_y);
}

// A data folder that cannot be written (read-only, or full): the first save
// that fails tells the player in the same look as an unreadable file, over
// the screen it leads to; later ones only log, and a save that works again
// writes the whole progress.
TEST(SaveFile, AFailedSaveIsToldOnceAndTheNextGoodOneKeepsEverything) {
    TestWorld w;
    w.game.start();
    while (w.game.screen() != Screen::Mode) w.frame();
    tap_kind(w, Kind::BtnGuest);
    ASSERT_EQ(w.game.screen(), Screen::Main);
    EXPECT_FALSE(w.game.exists(Kind::SaveNotice));
    w.storage.fail_writes = true;
    w.game.state.stars = 2;
    w.enter(Screen::Rate);
    log_lines(w);
    tap_kind(w, Kind::Later);  // its answer is saved
    ASSERT_EQ(w.game.screen(), Screen::Categories);
    std::vector<Json> lines = log_lines(w);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Could not save data.ini; the old file is kept");
    Entity* notice = w.game.first(Kind::SaveNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->visible);
    EXPECT_EQ(notice_text(w).rfind("Progress not saved#", 0), 0u) << notice_text(w);

    // Made on Rate, it lies over the list's controls all the same.
    Entity* row = w.game.first(Kind::CategoryPlay);
    ASSERT_NE(row, nullptr);
    const double row_x = row->x + 10 - w.game.scroll_x, row_y = row->y + 10 - w.game.scroll_y;
    tap_at(w, row_x, row_y);
    EXPECT_EQ(w.game.screen(), Screen::Categories);
    tap_at(w, SaveNotice::kOkX + 100, SaveNotice::kOkY + 40);
    EXPECT_FALSE(w.game.exists(Kind::SaveNotice));
    tap_at(w, row_x, row_y);  // closed, the row plays
    EXPECT_EQ(w.game.screen(), Screen::Difficulty);

    w.enter(Screen::Rate);
    tap_kind(w, Kind::Later);
    lines = log_lines(w);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Could not save data.ini; the old file is kept");
    EXPECT_FALSE(w.game.exists(Kind::SaveNotice)) << "told once a run";
    EXPECT_FALSE(w.storage.files.count(kSaveFile));

    w.storage.fail_writes = false;
    fun_save(w.game);
    ASSERT_TRUE(w.storage.files.count(kSaveFile));
    EXPECT_EQ(w.storage.files[kSaveFile], save_text(w.game.state));
    EXPECT_NE(w.storage.files[kSaveFile].find("stars=2\n"), std::string::npos);
    EXPECT_NE(w.storage.files[kSaveFile].find("rate=2\n"), std::string::npos);
    EXPECT_TRUE(log_lines(w).empty());
}

int temporaries(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().rfind(std::string(kSaveFile) + ".tmp", 0) == 0;
    return n;
}

// Kills a process that saves over and over, at random moments: the file is
// always there and whole, and the next start clears what the kills left.
TEST(SaveFile, KillingASaveNeverLeavesAShortFile) {
    TempDir dir;
    GameState s = varied();
    const std::string whole = save_text(s);
    {
        FileStorage storage(dir.path.string());
        ASSERT_TRUE(storage.write_atomic(kSaveFile, whole));
    }
    std::mt19937 rng(11);
    for (int round = 0; round < 12; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileStorage storage(dir.path.string());
            for (;;) storage.write_atomic(kSaveFile, whole);
        }
        ::usleep(2000 + rng() % 20000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        FileStorage storage(dir.path.string());
        auto bytes = storage.read(kSaveFile);
        ASSERT_TRUE(bytes.has_value()) << "round " << round;
        EXPECT_EQ(*bytes, whole) << "round " << round;
    }
    FileStorage storage(dir.path.string());
    storage.remove_stale_temporaries(kSaveFile);
    EXPECT_EQ(temporaries(dir.path), 0);
}

// The temporary file is made afresh, never reached through a planted link;
// start-up removes those of dead processes and leaves a running save alone.
TEST(SaveFile, TemporaryFilesAreMadeAfreshAndClearedWhenStale) {
    TempDir dir;
    const fs::path victim = dir.path / "victim";
    write_file(victim, "keep me");
    const std::string own = std::string(kSaveFile) + ".tmp" + std::to_string(::getpid());
    fs::create_symlink(victim, dir.path / own);
    FileStorage storage(dir.path.string());
    ASSERT_TRUE(storage.write_atomic(kSaveFile, "[Player]\nstars=1\n"));
    EXPECT_EQ(*read_whole_file(victim.string()), "keep me");
    EXPECT_EQ(*read_whole_file(dir.file().string()), "[Player]\nstars=1\n");
    EXPECT_EQ(temporaries(dir.path), 0);

    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    auto tmp = [&](const std::string& suffix) { return dir.path / (std::string(kSaveFile) + ".tmp" + suffix); };
    write_file(tmp(std::to_string(dead)), "left by a kill");
    fs::create_symlink(victim, tmp("1234567890123"));  // too long for a process id
    write_file(tmp(std::to_string(::getppid())), "a save still running");
    write_file(tmp("x1"), "not ours");
    write_file(dir.path / "other.ini.tmp1", "not ours");
    fs::create_symlink(victim, dir.path / own);
    EXPECT_EQ(storage.remove_stale_temporaries(kSaveFile), 2);
    EXPECT_FALSE(fs::exists(tmp(std::to_string(dead))));
    EXPECT_FALSE(fs::is_symlink(dir.path / own));
    EXPECT_TRUE(fs::exists(tmp(std::to_string(::getppid()))));
    EXPECT_TRUE(fs::exists(tmp("x1")));
    EXPECT_TRUE(fs::exists(dir.path / "other.ini.tmp1"));
    EXPECT_EQ(*read_whole_file(victim.string()), "keep me");
}

// One game at a time on a data folder: the lock is the first game's for its
// whole life (a second open of it finds it taken, in this process or in
// another), a program the game starts never holds it, and the game that
// found it taken writes nothing.
TEST(SaveFile, ASecondGameOnAFolderInUseKeepsNothing) {
    TempDir dir;
    const std::string d = dir.path.string();
    std::unique_ptr<FolderLock> first, second;
    ASSERT_EQ(FolderLock::take(d, first), FolderLock::Outcome::Taken);
    std::string why;
    EXPECT_EQ(FolderLock::take(d, second, &why), FolderLock::Outcome::InUse);
    EXPECT_FALSE(second);
    EXPECT_NE(why.find(d), std::string::npos) << why;
    pid_t other = ::fork();
    if (other == 0) {
        std::unique_ptr<FolderLock> mine;
        ::_exit(FolderLock::take(d, mine) == FolderLock::Outcome::InUse ? 0 : 1);
    }
    int status = -1;
    ::waitpid(other, &status, 0);
    EXPECT_EQ(status, 0) << "another process took the lock";

    // A browser the game started lives on after it. Until its exec the child
    // holds what the parent holds; the pipe closes at the exec.
    int started[2];
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
    pid_t browser = ::fork();
    if (browser == 0) {
        ::execlp("sleep", "sleep", "10", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(started[1]);
    char byte;
    while (::read(started[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
    first.reset();
    EXPECT_EQ(FolderLock::take(d, second), FolderLock::Outcome::Taken) << "the started program holds the lock";
    ::kill(browser, SIGKILL);
    ::waitpid(browser, nullptr, 0);
    EXPECT_EQ(FolderLock::take(d + "/missing", first, &why), FolderLock::Outcome::Unlockable);

    write_file(dir.file(), "[Player]\nstars=2\n");
    FileStorage storage(d);
    storage.keep_nothing();
    EXPECT_FALSE(storage.write_atomic(kSaveFile, "[Player]\nstars=0\n"));
    EXPECT_FALSE(storage.write_atomic("window.ini", "x=1\n"));
    EXPECT_EQ(*read_whole_file(dir.file().string()), "[Player]\nstars=2\n");
    EXPECT_FALSE(fs::exists(dir.path / "window.ini"));
    EXPECT_EQ(temporaries(dir.path), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 1) << "the lock added a file";
}

}  // namespace
}  // namespace quorl::test
