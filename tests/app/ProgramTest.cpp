// The game program started as a separate process, as a player starts it.

#include "tests/app/GameProgram.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{

class ProgramTest : public GameProgramTest
{
protected:
    void SetUp() override
    {
        GameProgramTest::SetUp();
        OpenDisplay();
    }
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(ProgramTest, ASecondStartLeavesTheFirstRunningAndEnds)
{
    pid_t first = Start();
    ASSERT_NE(FindGameWindow(first), 0u);
    pid_t second = Start();
    EXPECT_EQ(WaitForExit(second), 0);
    EXPECT_TRUE(IsRunning(first));

    // A termination request goes through the normal shutdown.
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first), 0);
}

// Without a working display the program ends with one line that says so. It opens no window,
// so these cases need no turn on the test display.
using ProgramWithoutDisplayTest = ProgramTest;

TEST_F(ProgramWithoutDisplayTest, SaysSoInOneLine)
{
    // A display left over from an ended session: no server listens there.
    int number = 4000;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const struct
    {
        const char* name;
        std::string display; // empty: none at all
    } cases[] = {
        {"no display", ""},
        {"a display that does not answer", ":" + std::to_string(number)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string errors = mRoot + "/errors.txt";
        pid_t game = Start(false, errors, c.display);
        int code = WaitForExit(game);
        EXPECT_NE(code, 0);
        EXPECT_NE(code, -1000);
        std::string text = ReadFile(errors);
        EXPECT_NE(text.find("display"), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}
