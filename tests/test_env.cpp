// The gtest cases run without a display or a sound card, on this tree's
// content. ctest cannot hand them these (gtest_discover_tests keeps only the
// first entry of an ENVIRONMENT list), so the binaries set them themselves,
// before any test starts; a value already set from outside wins.
#include <cstdlib>

namespace {

const bool kTestEnvironment = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("QUORL_CONTENT", QUORL_TEST_CONTENT, 0);
    return true;
}();

}  // namespace
