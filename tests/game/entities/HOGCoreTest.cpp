// The hidden-object core: scene requests, the fade-out they start, and the game's settings.
#include "FrameworkTestSupport.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCAttributeSet.h"

#include <string>
#include <vector>

using namespace TS50;

namespace
{

// A fade window that fades as the screen-fade window does: towards its target, fading until
// the value gets there.
class TestFade : public kxIScreenFade
{
public:
    bool IsFading() const override { return fading; }
    int GetFadeValue() const override { return value; }
    int GetFadeTarget() const override { return target; }
    // Only the target is recorded. fading stays false when the value already equals the new
    // target, which is how a change over a covered screen is ready at once.
    void StartFade(int newTarget) override
    {
        target = newTarget;
        fading = value != newTarget;
        ++starts;
    }
    void SetOpaque() override { value = target = kCovered; }
    void ShowSavingMessage(int) override {}
    void RemoveInputBlocker() override {}

    int value = kClear;
    int target = kClear;
    bool fading = false;
    int starts = 0;
};

// FindTestFade returns this pointer, so setting it to null leaves the core with no fade window to
// find.
TestFade* gTestFade = nullptr;

kxIScreenFade* FindTestFade()
{
    return gTestFade;
}

class HOGCoreTest : public frameworktest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        gTestFade = &mFade;
        // Installs the finder through which the core reaches the fade window; TearDown resets it
        // to null.
        SetScreenFadeFinder(FindTestFade);
    }
    void TearDown() override
    {
        // The core is a single instance that would otherwise carry into the next test, so it is
        // deleted before the finder and the folder are torn down.
        kxCHOGCore::DeleteInstance();
        SetScreenFadeFinder(nullptr);
        gTestFade = nullptr;
        FolderTest::TearDown();
    }
    kxCHOGCore* Core(const std::string& appSettings)
    {
        // The instance reads appSettings.txt when it is created. Any old instance is therefore
        // deleted and the folder re-indexed before Instance builds a new one from the new
        // settings.
        kxCHOGCore::DeleteInstance();
        Write("assets/appSettings.txt", appSettings);
        Index();
        return kxCHOGCore::Instance();
    }

    TestFade mFade;
};

} // namespace

TEST_F(HOGCoreTest, APendingSceneIsTakenOnceAndTheLastRequestWins)
{
    kxCHOGCore* core = Core("");
    EXPECT_EQ(kxCHOGCore::Instance(), core);
    EXPECT_FALSE(core->IsQuitRequested());
    EXPECT_FALSE(core->IsReturnToMainMenu());
    EXPECT_TRUE(core->TakePendingScene().IsEmpty());

    core->ChangeScene("levels/hall.txt");
    EXPECT_EQ(mFade.starts, 1);
    EXPECT_EQ(mFade.target, kxIScreenFade::kCovered);
    EXPECT_TRUE(mFade.fading);
    EXPECT_STREQ(core->TakePendingScene().CStr(), "levels/hall.txt");
    // Taking the scene clears the request, so a second take is empty.
    EXPECT_TRUE(core->TakePendingScene().IsEmpty());

    core->ChangeScene("levels/hall.txt");
    core->ChangeScene("highScoreScreen");
    // Only one scene is kept: a later ChangeScene overwrites an earlier one that was not yet
    // taken.
    EXPECT_STREQ(core->TakePendingScene().CStr(), "highScoreScreen");
    EXPECT_TRUE(core->TakePendingScene().IsEmpty());
}

TEST_F(HOGCoreTest, AChangeOverACoveredScreenIsReadyAtOnce)
{
    kxCHOGCore* core = Core("");
    mFade.value = mFade.target = kxIScreenFade::kCovered;
    core->ChangeScene("mainMenu");
    EXPECT_FALSE(mFade.fading);
    EXPECT_STREQ(core->GetPendingScene().CStr(), "mainMenu");
}

TEST_F(HOGCoreTest, ANewGameStartsTheFirstSceneAsWritten)
{
    const struct
    {
        const char* settings;
        const char* pending;
    } cases[] = {
        {"firstScene = levels/intro.txt\n", "levels/intro.txt"},
        {"volume = 3\nfirstScene=levels/act1/hall.txt", "levels/act1/hall.txt"},
        // Without the setting nothing is pending, but the screen still fades.
        {"volume = 3\n", ""},
    };
    for (const auto& c : cases)
    {
        kxCHOGCore* core = Core(c.settings);
        mFade.starts = 0;
        // StartNewGame returns the fade window it started, with one fade per call, and requests
        // firstScene exactly as the setting gives it.
        EXPECT_EQ(core->StartNewGame(), &mFade);
        EXPECT_STREQ(core->TakePendingScene().CStr(), c.pending) << c.settings;
        EXPECT_EQ(mFade.starts, 1);
    }
    // No settings file at all.
    std::filesystem::remove(mRoot / "assets/appSettings.txt");
    kxCHOGCore::DeleteInstance();
    Index();
    // A missing settings file still yields a core, whose firstScene is empty.
    EXPECT_TRUE(kxCHOGCore::Instance()->GetAppSettings()->GetString("firstScene").IsEmpty());
}

TEST_F(HOGCoreTest, WithoutAFadeWindowTheRequestStillStands)
{
    kxCHOGCore* core = Core("firstScene = levels/intro.txt\n");
    gTestFade = nullptr;
    core->ChangeScene("levels/hall.txt");
    EXPECT_STREQ(core->TakePendingScene().CStr(), "levels/hall.txt");
    // With no fade window, StartNewGame returns null but still queues firstScene.
    EXPECT_EQ(core->StartNewGame(), nullptr);
    EXPECT_STREQ(core->TakePendingScene().CStr(), "levels/intro.txt");
    // The game then finds the screen covered and settled.
    EXPECT_TRUE(IsScreenFadeCovered());
    EXPECT_FALSE(IsScreenFading());
    // The missing window is reported in the log by name.
    EXPECT_NE(LogText().find("ScreenFadeWindow"), std::string::npos);
}
