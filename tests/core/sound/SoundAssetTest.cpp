// Sounds as assets: names with parameters, the file search, the asset manager's kinds, and
// instances over the manual back end with their callbacks, groups and the system pause.
#include "tests/core/sound/SoundTestSupport.h"

#include "core/files/FileSystem.h"
#include "core/files/TAssetManager.h"
#include "core/sound/TOggDataSource.h"
#include "core/sound/TSound.h"
#include "core/sound/TSoundInstance.h"
#include "core/sprites/TSoundCallBack.h"

#include <thread>
#include <unistd.h>

using namespace TS50;
using namespace soundtest;

namespace
{

// Callback that keeps every event with its instance, kind and the clock time from Now(), plus the
// id of the thread that delivered the latest one.
struct Recorder : TSoundCallBack
{
    void OnSoundEvent(std::shared_ptr<TSoundInstance> instance, int kind) override
    {
        events.push_back({instance.get(), kind, Now()});
        thread = std::this_thread::get_id();
    }
    struct Event
    {
        TSoundInstance* instance;
        int kind;
        uint32_t at;
    };
    std::vector<Event> events;
    std::thread::id thread;
};

class SoundAssetTest : public SoundFolderTest
{
protected:
    // Puts the Ogg tone under the name sfx/voice.spx, so a real sound file exists with the .spx
    // extension.
    void AddFiles() override
    {
        std::filesystem::copy_file(std::filesystem::path(CV_SOUND_FIXTURES_DIR) / "tone.ogg",
                                   mRoot / "assets/sfx/voice.spx");
    }
    // Sound-thread passes with the output playing, until the instance is done (or 10 s).
    void PlayOut(const std::shared_ptr<TSoundInstance>& instance)
    {
        // 400 passes of 25 ms give the 10 s limit; the loop stops early once the instance is done.
        for (int i = 0; i < 400 && !instance->IsDonePlaying(); ++i)
            Advance(25);
    }
};

TEST_F(SoundAssetTest, ParametersMakeSeparateAssetsOfOneFile)
{
    // The two names differ only in their parameters, so they load as two assets, each with its own
    // group. "inmemory" gives a memory source and the other gives a streamed Ogg source. The
    // stored name drops the parameters and gains ".ogg".
    std::shared_ptr<TSound> effect = TSound::Get("sfx/tone?group=0,inmemory", true);
    std::shared_ptr<TSound> music = TSound::Get("sfx/tone?group=1", true);
    ASSERT_TRUE(effect);
    ASSERT_TRUE(music);
    EXPECT_NE(effect, music);
    EXPECT_EQ(effect->GetGroup(), 0);
    EXPECT_EQ(music->GetGroup(), 1);
    EXPECT_STREQ(effect->GetName().CStr(), "sfx/tone.ogg");
    EXPECT_TRUE(dynamic_cast<TMemDataSource*>(effect->GetDataSource().get()));
    EXPECT_TRUE(dynamic_cast<TOggDataSource*>(music->GetDataSource().get()));
    // Asking again with the same parameters returns the asset already made.
    EXPECT_EQ(TSound::Get("sfx/tone?group=1", false), music);
    EXPECT_NEAR(music->GetLength(), 1.5f, 1e-3f);

    // A file that exists as named is used unchanged, whatever its extension.
    EXPECT_STREQ(FindSoundFile("sfx/voice.spx").CStr(), "sfx/voice.spx");
    // A name without an extension is found with ".ogg" added. A name with no file, or an empty
    // name, gives an empty result and no sound.
    EXPECT_STREQ(FindSoundFile("sfx/short").CStr(), "sfx/short.ogg");
    EXPECT_TRUE(FindSoundFile("sfx/nothing").IsEmpty());
    EXPECT_FALSE(TSound::Get("sfx/nothing", true));
    EXPECT_FALSE(TSound::Get("", true));
}

TEST_F(SoundAssetTest, AssetManagerMakesSoundsAndSpxFailsWithALogLine)
{
    // The group parameter also reaches a sound made through the asset manager.
    std::shared_ptr<TAsset> ogg = mAssets->LoadAsset("sfx/short.ogg?group=3");
    ASSERT_TRUE(ogg && ogg->IsKindOf(TSound::ClassId()));
    EXPECT_EQ(ogg->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(std::static_pointer_cast<TSound>(ogg)->GetGroup(), 3);

    // The .spx file exists and holds Ogg data, yet the load ends in kFailed with a log line. The
    // failed sound refuses to play and has a length of 0.
    std::shared_ptr<TAsset> spx = mAssets->LoadAsset("sfx/voice.spx");
    ASSERT_TRUE(spx);
    EXPECT_EQ(spx->GetLoadState(), TAsset::kFailed);
    EXPECT_NE(LogText().find("TSound Loader: No valid sound file found: sfx/voice.spx"),
              std::string::npos);
    auto spxSound = std::static_pointer_cast<TSound>(spx);
    EXPECT_FALSE(spxSound->Play(false, 0.0f));
    EXPECT_EQ(spxSound->GetLength(), 0.0f);

    // A file that exists but is not valid Ogg still gives a sound object, in the failed state, and
    // it refuses to play.
    std::shared_ptr<TSound> garbage = TSound::Get("sfx/garbage", true);
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->GetLoadState(), TAsset::kFailed);
    EXPECT_FALSE(garbage->Play(false, 0.0f));
}

TEST_F(SoundAssetTest, EndOfASoundReachesItsCallbackOnTheMainThreadAtItsLength)
{
    Recorder recorder;
    std::shared_ptr<TSound> sound = TSound::Get("sfx/short", true);
    std::shared_ptr<TSoundInstance> instance = sound->Play(false, 0.0f);
    ASSERT_TRUE(instance);
    EXPECT_EQ(mManager->GetInstanceCount(), 1);
    instance->SetCallBack(&recorder);

    Advance(25); // decodes the whole 0.1 s and queues the end event, due at 100 ms
    EXPECT_EQ(mManager->GetQueuedEventCount(), 1);
    mManager->DispatchCallBacks();
    EXPECT_TRUE(recorder.events.empty()) << "not due yet";
    // The queued end event is due at the sound's 100 ms length; dispatching earlier delivers
    // nothing and leaves it queued.
    while (Now() < 100)
        Advance(25);
    mManager->DispatchCallBacks();
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].instance, instance.get());
    EXPECT_EQ(recorder.events[0].kind, TSoundCallBack::kSoundTime);
    // Dispatch runs the callback on the thread that calls it, here the test's own thread.
    EXPECT_EQ(recorder.thread, std::this_thread::get_id());

    // A finished instance leaves the set on the pass after it is done, not before.
    PlayOut(instance);
    EXPECT_EQ(mManager->GetInstanceCount(), 1);
    // The finished instance is still counted after playing out; the next Update removes it.
    mManager->Update();
    EXPECT_EQ(mManager->GetInstanceCount(), 0);
    EXPECT_TRUE(instance->IsDonePlaying());
}

TEST_F(SoundAssetTest, CallbackSetAfterTheStreamWasDecodedStillGetsTheEnd)
{
    Recorder recorder;
    std::shared_ptr<TSoundInstance> instance = TSound::Get("sfx/short", true)->Play(false, 0.0f);
    Advance(25);
    EXPECT_EQ(mManager->GetQueuedEventCount(), 0) << "nobody to tell yet";
    // Setting the callback after the whole stream was decoded queues the end event at once.
    instance->SetCallBack(&recorder);
    EXPECT_EQ(mManager->GetQueuedEventCount(), 1);
    // Advancing 100 ms more takes the clock past the event's due time.
    Advance(100);
    mManager->DispatchCallBacks();
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].kind, TSoundCallBack::kSoundTime);
}

TEST_F(SoundAssetTest, MixedOutputIsTheDecodedSoundAtItsVolume)
{
    mManager->SetGroupVolume(0, 0.75f);
    std::shared_ptr<TSound> sound = TSound::Get("sfx/tone", true);
    std::shared_ptr<TSoundInstance> instance = sound->Play(false, 0.0f);
    mManager->Update();
    Mix(4410);
    std::vector<int16_t> pcm(4410 * 2);
    sound->GetDataSource()->Read(pcm.data(), 0, 4410 * 4);
    // Each output sample must be within 1.0 of the decoded sample times the gain
    // AudioBuffer::GainOf gives for -1250; misses are counted. 4410 stereo frames are 8820
    // samples, or 17,640 bytes.
    const float gain = AudioBuffer::GainOf(-1250);
    int wrong = 0;
    for (size_t i = 0; i < pcm.size(); ++i)
        wrong += std::abs(mOut[i] - pcm[i] * gain) > 1.0f;
    EXPECT_EQ(wrong, 0);
}

TEST_F(SoundAssetTest, SoundStartedDuringASystemPauseWaitsWithItsClock)
{
    mManager->SetSystemPause(true);
    std::shared_ptr<TSoundInstance> instance = TSound::Get("sfx/tone", true)->Play(false, 0.0f);
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->IsSystemPaused());
    Advance(500);
    // While the system pause holds, the instance's clock stays at 0 and every output sample is
    // silent.
    EXPECT_EQ(instance->GetClock()->Now(), 0u);
    for (int16_t sample : mOut)
        ASSERT_EQ(sample, 0);

    mManager->SetSystemPause(false);
    Advance(30); // the first half is filled and playback starts
    Advance(200);
    // After the pause ends, the clock counts only the 30 + 200 = 230 ms since then.
    EXPECT_EQ(instance->GetClock()->Now(), 230u);
    int heard = 0;
    for (int16_t sample : mOut)
        heard += sample != 0;
    // More than 1000 non-zero samples show the tone is heard.
    EXPECT_GT(heard, 1000);
}

TEST_F(SoundAssetTest, DeadSoundWarningKillsOnlyUnheldStreamsOfOtherGroups)
{
    // With warnondeadsound on, only the unlooped group-1 instance is killed; the looped one and
    // the group-0 one keep playing.
    SetSetting("warnondeadsound", "1");
    struct Case
    {
        const char* name;
        bool loop;
        bool killed;
    } cases[] = {
        {"sfx/short?group=1", false, true},
        {"sfx/short?group=1", true, false},
        {"sfx/short?group=0", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log is cleared for each case, so the kill line is searched for only in that case's
        // output.
        std::filesystem::remove(GetLogPath().CStr());
        std::shared_ptr<TSoundInstance> instance = TSound::Get(c.name, true)->Play(c.loop, 0.0f);
        mAssets->FlushLoader(); // the loader lets go of what it loaded
        // Nobody holds the sound now but the voice, until it has decoded the whole stream.
        EXPECT_TRUE(instance->GetSound());
        Advance(25);
        // The log is checked after each of two passes; a case that is not killed must show the
        // line at neither.
        const bool noticed = LogText().find("notices no owner - calls Kill.") != std::string::npos;
        Advance(25);
        EXPECT_EQ(LogText().find("notices no owner - calls Kill.") != std::string::npos, c.killed);
        EXPECT_FALSE(noticed && !c.killed);
        // The last character of the name is the group digit, e.g. '1' − '0' = 1.
        EXPECT_EQ(instance->GetGroup(), c.name[std::strlen(c.name) - 1] - '0')
            << "the group outlives the sound";
        mManager->StopSounds(-1);
    }
}

TEST_F(SoundAssetTest, WithoutTheWarningAnInstanceKeepsItsSound)
{
    std::weak_ptr<TSound> weak;
    std::shared_ptr<TSoundInstance> instance;
    {
        std::shared_ptr<TSound> sound = TSound::Get("sfx/short?group=1", true);
        weak = sound;
        instance = sound->Play(false, 0.0f);
    }
    PlayOut(instance);
    // The only strong reference to the sound was dropped when the block ended. The weak pointer
    // still locks after the instance plays out, so without the warning the instance keeps its
    // sound alive.
    EXPECT_TRUE(weak.lock());
    EXPECT_TRUE(instance->GetSound());
}

} // namespace
