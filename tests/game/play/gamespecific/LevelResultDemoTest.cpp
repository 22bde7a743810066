// The demo level from the generated content in the game's level window on the OpenGL device:
// it has the secondary HUD, a found item scores on it, and when the level is done its reward
// layout shows the level result with its points, which "continue" counts into the score.
#include "DemoLevelFixture.h"
#include "GameSpecificTestSupport.h"

#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxITextSprite.h"
#include "game/play/gamespecific/CGameSpecificGameLevel.h"
#include "game/play/gamespecific/CGameSpecificHOGMenuFactory.h"
#include "game/play/gamespecific/CSecondryGUI.h"
#include "game/play/gamespecific/CWellDoneScreen.h"

using namespace demoleveltest;

namespace
{

// The demo level in the game's own level window, with the game's own screens.
class LevelResultDemo : public DemoLevel
{
protected:
    std::unique_ptr<kxCHOGMenuFactory> MakeMenuFactory() override
    {
        return std::make_unique<CGameSpecificHOGMenuFactory>();
    }

    CGameSpecificGameLevel* OpenDemo()
    {
        kxCUserSettings* player = gProfileManager->GetCurrentPlayer();
        player->SetCurrentLocation(kDemoLevel);
        auto level = std::make_unique<CGameSpecificGameLevel>(player);
        mGameLevel = level.get();
        mLevel = std::move(level);
        gRootWindow->AddChild(mGameLevel);
        mGameLevel->Load(kDemoLevel, &mCursor);
        gWindowManager->UpdateWindows(0);
        if (mGameLevel->GetMovie())
            mGameLevel->GetMovie()->Stop();
        mGameLevel->Update(16);
        return mGameLevel;
    }
    static std::string TextOf(const char* name)
    {
        auto* box = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow(name));
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "(none)";
    }
    static std::string Stored(const char* key)
    {
        return gProfileManager->GetCurrentPlayer()->GetString(key).CStr();
    }

    gamespecifictest::FrameCursor mCursor;
    // The level window the base keeps, as the game's own class.
    CGameSpecificGameLevel* mGameLevel = nullptr;
};

TEST_F(LevelResultDemo, AFinishedDemoLevelShowsItsPointsAndCountsThemIntoTheScore)
{
    OpenDemo();
    ASSERT_NE(mGameLevel->GetEntityManager(), nullptr) << Log();
    CSecondryGUI* hud = mGameLevel->GetSecondaryHUD();
    ASSERT_NE(hud, nullptr) << Log();

    // The lamp is on the find list: it scores 25 on the strip.
    gWindowManager->OnMouseDown(TVec2i(180, 430));
    gWindowManager->OnMouseUp(TVec2i(180, 430));
    EXPECT_EQ(hud->GetScore(), 25);
    EXPECT_EQ(Stored("score"), "25");
    EXPECT_NE(
        std::find(mAudio.calls.begin(), mAudio.calls.end(), "play audio/sfx/find_tot.ogg group 0"),
        mAudio.calls.end());

    // Five seconds of play leave 295 seconds on the clock (the window manager's pass updates
    // the level too).
    mGameLevel->Update(4968);
    EXPECT_EQ(Stored("time"), "295");
    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(Stored("time"), "295");
    EXPECT_EQ(TextOf("GUI2RunningTime"), "4:55");

    // The level is done: its reward layout shows the result.
    const TString reward = mGameLevel->GetLevelSettings()->GetString("rewardLayoutFile");
    auto* result =
        dynamic_cast<CWellDoneScreen*>(gWindowManager->LoadLayout(reward, true, gRootWindow));
    ASSERT_NE(result, nullptr) << reward.CStr();
    gWindowManager->AttachPending();
    // The lamp counts among the items; it is in the score already, so the total adds 3450.
    EXPECT_EQ(TextOf("wellDoneWindowItem1Val"), "25");
    EXPECT_EQ(TextOf("wellDoneWindowTimeVal"), "2950");
    EXPECT_EQ(TextOf("wellDoneWindowHintVal"), "500");
    EXPECT_EQ(TextOf("wellDoneWindowScoreVal"), "3475");
    // The first "score" in the tree is the strip's.
    EXPECT_EQ(TextOf("score"), "25");

    auto* button =
        dynamic_cast<kxCButton*>(gWindowManager->FindWindow("wellDonwWindowContinueButton"));
    ASSERT_NE(button, nullptr);
    button->Click();
    int passed = 0;
    while (gWindowManager->FindWindow(CWellDoneScreen::kWindowName) && passed < 10000)
    {
        gWindowManager->UpdateWindows(16);
        passed += 16;
    }
    EXPECT_EQ(gWindowManager->FindWindow(CWellDoneScreen::kWindowName), nullptr);
    EXPECT_EQ(Stored("score"), "3475");
    EXPECT_EQ(TextOf("score"), "3475");
}

TEST_F(LevelResultDemo, ATrickOrTreatShowsItsMedalWhereItsFilesAreThere)
{
    // The item2 medal has an animation, particles and a trail; the star medal has none.
    std::filesystem::create_directories(mRoot / "assets/fx/medals");
    std::filesystem::copy_file(mRoot / "assets/diff/circle.xml",
                               mRoot / "assets/fx/medals/item2.xml");
    std::filesystem::copy_file(mRoot / "assets/diff/circle.png",
                               mRoot / "assets/fx/medals/circle.png");
    std::filesystem::copy_file(mRoot / "assets/fx/score/plus25.lua",
                               mRoot / "assets/fx/medals/item2.lua");
    std::filesystem::copy_file(mRoot / "assets/gui2/item2.lua",
                               mRoot / "assets/fx/medals/item2_trail.lua");
    InitFileSystem();
    // On cursor frame 16 a trick-or-treat has no outcome of its own: its trail is the medal's.
    mCursor.frame = 16;
    CSecondryGUI* hud = OpenDemo()->GetSecondaryHUD();
    ASSERT_NE(hud, nullptr) << Log();
    ASSERT_TRUE(gRouletteAction);

    const auto collect = [](const char* name)
    {
        std::unique_ptr<kxIEntity> entity(gEntityFactory->CreateEntity(name));
        kxCAttributeComponent* attributes = nullptr;
        if (GetComponent(entity.get(), attributes))
            attributes->AddStringAttribute("name", name, true);
        auto* sprite = static_cast<kxCSpriteComponent*>(
            entity->AddComponent(kxCSpriteComponent::StaticTypeId()));
        sprite->position = TVec2i(300, 400);
        (*gRouletteAction)(entity.get());
        return entity;
    };
    std::unique_ptr<kxIEntity> item = collect("TOTL-item2");
    kxCAnimatingSpriteComponent* animation = nullptr;
    ASSERT_TRUE(GetComponent(item.get(), animation));
    EXPECT_TRUE(animation->active);
    EXPECT_EQ(std::string(animation->animationFile.CStr()), "fx/medals/item2.xml");
    EXPECT_TRUE(animation->IsShown());
    EXPECT_TRUE(animation->hasRememberedPosition);
    EXPECT_EQ(animation->rememberedX, 300);
    kxCParticleComponent* particles = nullptr;
    ASSERT_TRUE(GetComponent(item.get(), particles));
    EXPECT_TRUE(particles->active && particles->sprite);
    EXPECT_EQ(std::string(particles->scriptFile.CStr()), "fx/medals/item2.lua");
    kxCMinigameSparkleComponent* sparkle = nullptr;
    ASSERT_TRUE(GetComponent(item.get(), sparkle));
    EXPECT_EQ(sparkle->state, kxCMinigameSparkleComponent::kPlaying);
    ASSERT_TRUE(sparkle->trailX && sparkle->trailY);
    EXPECT_EQ(sparkle->trailX->keys.back().value, 700.0f);
    EXPECT_EQ(sparkle->trailY->keys.back().value, 100.0f);
    EXPECT_EQ(hud->GetSlideState(), CSecondryGUI::kSlidingIn);

    std::unique_ptr<kxIEntity> star = collect("TOT-star");
    EXPECT_FALSE(GetComponent(star.get(), animation));
    EXPECT_FALSE(GetComponent(star.get(), particles));
    ASSERT_TRUE(GetComponent(star.get(), sparkle));
    EXPECT_NE(sparkle->state, kxCMinigameSparkleComponent::kPlaying);
    for (int i = 0; i < CSecondryGUI::kCounterCount; ++i)
        EXPECT_EQ(hud->GetLevelCount(i), 0) << i;
}

} // namespace
