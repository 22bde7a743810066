// The mini-game HUD's skip button reaches the running level's controller for the scene on show.
#include "tests/game/entities/EntityManagerTestSupport.h"
#include "tests/game/entities/LevelTestSupport.h"

#include "game/play/kxCHOGMiniGameGUI.h"

#include <algorithm>

using namespace TS50;

namespace
{

using MiniGameSkip = leveltest::LevelTest;

TEST_F(MiniGameSkip, TheMiniGameSkipButtonSkipsTheLevelsCurrentScene)
{
    entitiestest::TRecordingServices services;
    SetPlayServices(&services);
    kxCHOGMiniGameGUI::fncSkipAction skip;
    // Without a level there is nothing to skip.
    skip.Run();
    EXPECT_TRUE(services.log.empty());

    MakePlayer();
    Write("assets/levels/puzzle.txt", "music = a.ogg\n");
    kxCHOGGameLevel* level = Open("levels/puzzle.txt");
    gRootWindow->AddChild(level);
    services.log.clear();
    skip.Run();
    EXPECT_EQ(std::count(services.log.begin(), services.log.end(), "skip"), 1);
    Leave();
    SetPlayServices(nullptr);
}

} // namespace
