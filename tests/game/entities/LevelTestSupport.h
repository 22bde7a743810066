#pragma once

// What a level window needs around it in a test: a scratch asset folder, the factories, a
// window manager over a plain scene, a screen fade the test can read, a player with a profile,
// the thread manager the profile saves through, and an audio manager that records the order of
// what it is asked to play.

#include "tests/support/game/FrameworkSingletons.h"
#include "tests/support/game/RecordingAudio.h"

#include "tests/game/entities/EntitiesTestSupport.h"
#include "tests/game/framework/FrameworkTestSupport.h"

#include "game/entities/kxCHOGGameLevel.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIScene.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace leveltest
{

// The fade window as the level drives it: the target it was last given.
class RecordingFade : public TS50::kxIScreenFade
{
public:
    bool IsFading() const override { return false; }
    int GetFadeValue() const override { return value; }
    int GetFadeTarget() const override { return target; }
    void StartFade(int to) override { target = to; }
    void SetOpaque() override { value = target = kCovered; }
    void ShowSavingMessage(int) override { ++savingMessages; }
    void RemoveInputBlocker() override {}

    int value = kCovered;
    int target = kCovered;
    int savingMessages = 0;
};

inline RecordingFade* gRecordingFade = nullptr;

class LevelTest : public entitiestest::FactoryTest, public gametest::ScratchGameFolder
{
protected:
    static constexpr uint32_t kTestKey = 0x1E7E1u;

    void SetUp() override
    {
        FactoryTest::SetUp();
        Make();
        TS50::kxCDataFile::SetIntegrityKey(kTestKey);
        mSingletons.emplace();
        mSingletons->MakeWindowManager();
        gRecordingFade = &mFade;
        TS50::SetScreenFadeFinder([]() -> TS50::kxIScreenFade* { return gRecordingFade; });
    }
    void TearDown() override
    {
        mLevel.reset();
        TS50::SetScreenFadeFinder(nullptr);
        gRecordingFade = nullptr;
        mSingletons.reset();
        TS50::kxCDataFile::SetIntegrityKey(0);
        Remove();
        FactoryTest::TearDown();
    }

    // The profile manager with one player, "Tester" in user00.
    TS50::kxCUserSettings* MakePlayer()
    {
        Index();
        TS50::kxCProfileManager::Create();
        EXPECT_TRUE(TS50::gProfileManager->NewProfile("Tester", true));
        return TS50::gProfileManager->GetCurrentPlayer();
    }

    // A new level window for the current player, loaded with name (the assets indexed first).
    TS50::kxCHOGGameLevel* Open(const char* name)
    {
        Index();
        mLevel = std::make_unique<TS50::kxCHOGGameLevel>(TS50::gProfileManager->GetCurrentPlayer());
        mLevel->Load(name);
        return mLevel.get();
    }
    // Leaves the level as the game object does: the window goes.
    void Leave() { mLevel.reset(); }

    std::optional<gametest::FrameworkSingletons> mSingletons;
    gametest::RecordingAudio mAudio;
    RecordingFade mFade;
    std::unique_ptr<TS50::kxCHOGGameLevel> mLevel;
};

} // namespace leveltest
