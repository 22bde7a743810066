#pragma once

// What a level window needs around it in a test: a scratch asset folder, the factories, a
// window manager over a plain scene, a screen fade the test can read, a player with a profile,
// the thread manager the profile saves through, and an audio manager that records the order of
// what it is asked to play.

#include "EntitiesTestSupport.h"
#include "FrameworkTestSupport.h"

#include "game/entities/kxCHOGGameLevel.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxIScene.h"

#include <memory>
#include <string>
#include <vector>

namespace leveltest
{

// One line per request, in the order they came.
class RecordingAudio : public TS50::kxIAudioManager
{
public:
    void PlayMusic(TS50::TString file) override { calls.push_back("music " + Text(file)); }
    void Stop(TS50::TString) override {}
    bool IsPlaying(TS50::TString) override { return false; }
    void StopAll(bool effectsOnly) override
    {
        calls.push_back(effectsOnly ? "stop effects" : "stop all");
    }
    void SetGroupVolume(float, int) override {}
    void SetMasterVolume(float) override {}
    void Play(TS50::TString file, bool loop, bool stream, int group) override
    {
        calls.push_back("play " + Text(file) + (loop ? " loop" : "") + (stream ? " stream" : "") +
                        " group " + std::to_string(group));
    }

    std::vector<std::string> calls;

private:
    static std::string Text(const TS50::TString& text) { return text.CStr(); }
};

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

class LevelTest : public entitiestest::FactoryTest, public frameworktest::ScratchFolder
{
protected:
    static constexpr uint32_t kTestKey = 0x1E7E1u;

    void SetUp() override
    {
        FactoryTest::SetUp();
        Make();
        TS50::kxCDataFile::SetIntegrityKey(kTestKey);
        TS50::kxCThreadManager::Create();
        TS50::kxCKeyInputHandler::Create();
        TS50::kxCWindowManager::Create(std::make_shared<TS50::kxIScene>());
        gRecordingFade = &mFade;
        TS50::SetScreenFadeFinder([]() -> TS50::kxIScreenFade* { return gRecordingFade; });
        TS50::gAudioManager = &mAudio;
    }
    void TearDown() override
    {
        mLevel.reset();
        delete TS50::gProfileManager;
        TS50::gProfileManager = nullptr;
        TS50::gAudioManager = nullptr;
        TS50::SetScreenFadeFinder(nullptr);
        gRecordingFade = nullptr;
        TS50::kxCWindowManager::Destroy();
        TS50::kxCKeyInputHandler::Destroy();
        TS50::kxCThreadManager::Destroy();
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

    RecordingAudio mAudio;
    RecordingFade mFade;
    std::unique_ptr<TS50::kxCHOGGameLevel> mLevel;
};

} // namespace leveltest
