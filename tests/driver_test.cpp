// The scripted driver end to end on the headless shell.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorl::test
