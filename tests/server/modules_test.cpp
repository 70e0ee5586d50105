// The service's modules: both load from the folders built in, and one that
// is missing, is not a shared object or lacks its entry point gives the
// loader's reason, the same every time, and nothing crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/modules.h"
#include "tests/server/scratch.h"

namespace quorl::service {
namespace {

// Containment, with both texts shown when it fails.
::testing::AssertionResult Holds(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" does not hold \"" << part << "\"";
}

TEST(Modules, BothLoadAndReportTheirFailuresInWords) {
    std::string why;
    const DrawingModule* drawing = drawing_module(&why);
    ASSERT_NE(drawing, nullptr) << why;
    std::string out;
    EXPECT_TRUE(drawing->svg_to_png("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>", 4, 4, &out));
    EXPECT_EQ(out.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    EXPECT_FALSE(drawing->svg_to_png("not a picture", 4, 4, &out));
    EXPECT_TRUE(Holds(out, "SVG"));

    const PostgresModule* postgres = postgres_module(&why);
    ASSERT_NE(postgres, nullptr) << why;
    // Nothing listens there: the store does not open, and says why.
    const std::string url = "postgresql://127.0.0.1:" + std::to_string(quorl::testing::free_port()) + "/none";
    EXPECT_EQ(postgres->open(url, 1, &why), nullptr);
    EXPECT_TRUE(Holds(why, "PostgreSQL: "));
}

TEST(Modules, OneThatCannotBeLoadedGivesTheReasonEveryTime) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        void (*put)(const fs::path& file);
        const char* reason;
    } cases[] = {
        {"missing", nullptr, "quorl-postgres.so is in none of "},
        {"not a shared object",
         [](const fs::path& f) { std::ofstream(f) << std::string(200, 'x'); }, "invalid ELF header"},
        // The drawing module under the PostgreSQL one's name.
        {"without its entry point",
         [](const fs::path& f) { fs::copy_file(QUORL_TEST_DRAWING_MODULE, f); }, "undefined symbol: quorl_postgres_module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string empty = quorl::testing::scratch_dir("quorl-modules-none");
        const std::string dir = quorl::testing::scratch_dir("quorl-modules");
        std::vector<std::string> dirs{empty, dir};
        if (c.put) {
            c.put(fs::path(dir) / kPostgresFile);
            // The first folder that holds the file is the one loaded, even
            // when a later one holds a good module.
            dirs.push_back(QUORL_TEST_MODULE_DIR);
        }
        Module m(kPostgresFile, kPostgresEntry, dirs);
        std::string first, again;
        EXPECT_EQ(m.table(&first), nullptr);
        EXPECT_TRUE(Holds(first, c.reason));
        EXPECT_TRUE(Holds(first, dir));
        EXPECT_EQ(m.table(&again), nullptr);
        EXPECT_EQ(again, first);
    }
}

}  // namespace
}  // namespace quorl::service
