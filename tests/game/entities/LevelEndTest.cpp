// A level of the generated demo content played to its end on the OpenGL device: once its last
// item is found the completion sequence runs and the level asks for the screen that follows
// it. The level's congratulation and reward layouts name screens of the game's own factory,
// which this fixture does not install, so each wait ends once the frame's windows are attached.
#include "tests/game/entities/DemoLevelFixture.h"

#include "game/entities/kxCHOGCore.h"
#include "game/play/kxCHOGLevelController.h"

#include <string>

using namespace TS50;
using namespace demoleveltest;

namespace
{

class LevelEnd : public DemoLevel
{
protected:
    void TearDown() override
    {
        kxCHOGCore::DeleteInstance();
        DemoLevel::TearDown();
    }
    kxCHOGGameLevel* OpenCellar()
    {
        mLevel = std::make_unique<kxCHOGGameLevel>(gProfileManager->GetCurrentPlayer());
        gRootWindow->AddChild(mLevel.get());
        mLevel->Load("levels/cellar/cellar.txt");
        gWindowManager->UpdateWindows(0);
        return mLevel.get();
    }
};

TEST_F(LevelEnd, TheCellarFoundInFullEndsInTheHighScores)
{
    kxCHOGGameLevel* level = OpenCellar();
    kxCEntityManager* manager = level->GetEntityManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetScenes().size(), 1u) << Log();
    auto* controller = dynamic_cast<kxCHOGLevelController*>(manager->GetLevelController());
    ASSERT_NE(controller, nullptr);

    // The bottle, the candle and the barrel.
    for (auto [x, y] : {std::pair{250, 500}, {640, 330}, {820, 560}})
    {
        Click(x, y);
        gWindowManager->UpdateWindows(16);
    }
    std::string states = std::to_string(controller->GetCompletionState());
    // At most 20 seconds of play at 60 frames a second.
    for (int frame = 0; frame < 1200 && kxCHOGCore::Instance()->GetPendingScene().IsEmpty();
         ++frame)
    {
        gWindowManager->UpdateWindows(16);
        const std::string state = std::to_string(controller->GetCompletionState());
        if (!states.ends_with(" " + state) && states != state)
            states += " " + state;
    }
    EXPECT_EQ(kxCHOGCore::Instance()->GetPendingScene(), "highScoreScreen");
    EXPECT_TRUE(manager->IsNextLevelPending());
    // Playing, Completed, WaitCongrats, WaitReward, and Playing again once the level has
    // moved on.
    EXPECT_EQ(states, "0 1 6 8 0");
}

} // namespace
