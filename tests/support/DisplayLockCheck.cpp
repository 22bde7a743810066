// Linked into every test program. Tests that share the one X server without the CTest lock
// "display" take each other's focus and full screen and then fail at random, far from the
// cause; this check names the cause at once: a test run by CTest without the lock that started
// the video system (a window, a GL context, the clipboard, the display list) fails. CTest says
// which tests hold the lock through CV_TEST_DISPLAY (see cv_add_test_folder in
// cmake/CvTargets.cmake); a test program run by hand is not checked.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

class DisplayLockCheck : public testing::Environment
{
public:
    void TearDown() override
    {
        const char* holdsLock = std::getenv("CV_TEST_DISPLAY");
        if (holdsLock && std::string(holdsLock) == "0" && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        {
            ADD_FAILURE() << "This test uses the display without the CTest lock \"display\": "
                             "name its source in DISPLAY_SOURCES (or the test in DISPLAY_TESTS) "
                             "of its folder's cv_add_test_folder.";
        }
    }
};

// The environment list owns the check.
[[maybe_unused]] testing::Environment* const gDisplayLockCheck =
    testing::AddGlobalTestEnvironment(new DisplayLockCheck);

} // namespace
