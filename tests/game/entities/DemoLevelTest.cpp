// The demo level from the generated content on the OpenGL device: it loads into a level
// window whose main scene draws, its intro movie plays before its music, a click finds a listed
// item, and leaving it keeps its state in the player's profile, from which reopening restores
// it; so does a quit, which tells the player first when the save fails.
#include "tests/game/entities/DemoLevelFixture.h"

#include "tests/support/DiskFaults.h"

#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCHOGCore.h"
#include "game/framework/kxCDataFile.h"
#include "game/play/kxCHOGQuitMenu.h"

using namespace demoleveltest;

namespace
{

TEST_F(DemoLevel, LoadsDrawsPlaysItsMovieFirstAndIsRestoredFromTheProfile)
{
    kxCHOGGameLevel* level = Open();
    kxCEntityManager* manager = level->GetEntityManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetScenes().size(), 4u) << Log();
    const std::vector<std::string> mainScene = EntityNames(manager->GetCurrentScene());
    ASSERT_FALSE(mainScene.empty());
    EXPECT_EQ(mainScene.front(), "Background");
    EXPECT_NE(std::find(mainScene.begin(), mainScene.end(), "MSG-sign"), mainScene.end());
    // The HUD came with the level.
    EXPECT_NE(level->GetHUD(), nullptr);
    EXPECT_NE(gWindowManager->FindWindow("HOGGUIWindow"), nullptr);

    // The intro movie plays first: its soundtrack starts, the music waits.
    ASSERT_TRUE(level->GetMovie());
    EXPECT_FALSE(level->GetMovie()->IsFinished());
    EXPECT_TRUE(level->IsMusicPending());
    const auto soundtrack = std::find(mAudio.calls.begin(), mAudio.calls.end(),
                                      "play movies/introAudio.ogg stream group 1");
    EXPECT_NE(soundtrack, mAudio.calls.end());
    for (int frame = 0; frame < 5; ++frame)
    {
        Advance(40);
        level->Update(40);
    }
    EXPECT_TRUE(level->IsMusicPending());
    EXPECT_EQ(
        std::count(mAudio.calls.begin(), mAudio.calls.end(), "music audio/music/hallmusic.ogg"), 0);
    level->GetMovie()->Stop();
    level->Update(16);
    EXPECT_FALSE(level->IsMusicPending());
    EXPECT_EQ(mAudio.calls.back(), "music audio/music/hallmusic.ogg");

    // Its main scene draws: the sign (a texture-page piece) and the lamp over the background.
    const std::vector<uint32_t> pixels = DrawScene();
    EXPECT_EQ(At(pixels, 512, 110), 0xc8b890u) << Log();
    EXPECT_PRED2(Near, At(pixels, 180, 430), 0xf2d27au);

    // A click on the lamp finds it.
    kxIEntity* lamp = FindEntity(manager->GetCurrentScene(), "REQ-lamp");
    ASSERT_NE(lamp, nullptr);
    kxCCollectableComponent* collectable = nullptr;
    ASSERT_TRUE(GetComponent(lamp, collectable));
    EXPECT_FALSE(collectable->collected);
    Click(180, 430);
    EXPECT_TRUE(collectable->collected);

    // Leaving keeps the level's save text in the profile; reopening restores it.
    mLevel.reset();
    const TString saved = gProfileManager->GetCurrentPlayer()->GetString(kDemoLevel);
    ASSERT_TRUE(saved.IsNotEmpty());
    EXPECT_EQ(kxCDataFile("user00").GetString(kDemoLevel), saved);
    mAudio.calls.clear();
    level = Open();
    EXPECT_FALSE(level->GetMovie());
    EXPECT_EQ(level->GetEntityManager()->GetScenes().size(), 4u);
    EXPECT_EQ(EntityNames(level->GetEntityManager()->GetCurrentScene()), mainScene);
    // The lamp found before is still found.
    lamp = FindEntity(level->GetEntityManager()->GetCurrentScene(), "REQ-lamp");
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(GetComponent(lamp, collectable));
    EXPECT_TRUE(collectable->collected);
    EXPECT_NE(
        std::find(mAudio.calls.begin(), mAudio.calls.end(), "music audio/music/hallmusic.ogg"),
        mAudio.calls.end());
    const std::vector<uint32_t> restored = DrawScene();
    EXPECT_EQ(At(restored, 512, 110), 0xc8b890u) << Log();
}

// Yes to the quit question puts the level's state into the profile and saves it before the game
// ends. When the disk refuses, the game ends only after the player has been told (the message
// of the profile manager's host; without one, it is closed at once).
TEST_F(DemoLevel, QuitSavesThePlayedLevelAndWaitsForTheMessageWhenTheDiskRefuses)
{
    kxCHOGGameLevel* level = Open();
    level->GetMovie()->Stop();
    level->Update(16);
    Click(180, 430);
    ASSERT_TRUE(gProfileManager->GetCurrentPlayer()->GetString(kDemoLevel).IsEmpty());
    kxCHOGCore* core = kxCHOGCore::Instance();
    {
        kxCHOGQuitMenu quit;
        {
            ScopedDiskFault full(DiskFault::kFullDisk);
            quit.EndGame();
        }
        EXPECT_FALSE(core->IsQuitRequested());
        EXPECT_TRUE(gProfileManager->GetCurrentPlayer()->GetString(kDemoLevel).IsNotEmpty());
        EXPECT_TRUE(kxCDataFile("user00").GetString(kDemoLevel).IsEmpty());
        quit.Update(16);
        EXPECT_TRUE(core->IsQuitRequested());
    }
    core->SetQuitRequested(false);
    {
        kxCHOGQuitMenu quit;
        quit.EndGame();
        EXPECT_TRUE(core->IsQuitRequested());
        EXPECT_EQ(kxCDataFile("user00").GetString(kDemoLevel),
                  gProfileManager->GetCurrentPlayer()->GetString(kDemoLevel));
    }
    core->SetQuitRequested(false);
}

} // namespace
