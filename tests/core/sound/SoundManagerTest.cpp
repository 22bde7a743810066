// The sound manager: group and master volumes, the system pause, stopping groups, and the
// delivery rules of queued sound events.
#include "tests/core/sound/SoundTestSupport.h"

#include "core/platform/EngineServices.h"
#include "core/sound/SoundServices.h"
#include "core/sound/TSound.h"
#include "core/sound/TSoundInstance.h"
#include "core/sprites/TSoundCallBack.h"

#include <chrono>
#include <thread>

using namespace TS50;
using namespace soundtest;

namespace
{

// Records the kind of every event it receives, then runs onEvent if one is set. onEvent is a plain
// function pointer, so a test's lambda cannot capture anything and must reach outside state
// through statics.
struct Counter : TSoundCallBack
{
    void OnSoundEvent(std::shared_ptr<TSoundInstance>, int kind) override
    {
        kinds.push_back(kind);
        if (onEvent)
            onEvent(this);
    }
    std::vector<int> kinds;
    void (*onEvent)(Counter*) = nullptr;
};

class SoundManagerTest : public SoundTest
{
protected:
    // The base SetUp installs the hand-set clock, the manual audio back end and mManager; Ogg must
    // be registered after that, before any fixture is loaded.
    void SetUp() override
    {
        SoundTest::SetUp();
        RegisterOggSoundFormat();
    }
    std::shared_ptr<TSound> Sound(const char* name, int group)
    {
        // A failed Load is reported by the EXPECT but the sound is still returned, so the test
        // goes on and fails at its own checks.
        auto sound = std::make_shared<TSound>(
            TString((std::string("::") + CV_SOUND_FIXTURES_DIR + "/" + name).c_str()), group,
            false);
        EXPECT_TRUE(sound->Load());
        return sound;
    }
    static int32_t BufferVolume(const std::shared_ptr<TSoundInstance>& instance)
    {
        // Starts at 1, which no expectation uses, so a GetVolume that writes nothing cannot pass
        // as 0.
        int32_t volume = 1;
        instance->GetVoice()->GetBuffer()->GetVolume(&volume);
        return volume;
    }
    static bool BufferPlays(const std::shared_ptr<TSoundInstance>& instance)
    {
        uint32_t status = 0;
        instance->GetVoice()->GetBuffer()->GetStatus(&status);
        return (status & kAudioStatusPlaying) != 0;
    }
};

TEST_F(SoundManagerTest, GroupVolumesScaleTheMasterVolume)
{
    // With nothing set, group -1 reports the master volume, 1.0.
    EXPECT_EQ(mManager->GetVolume(-1), 1.0f);
    mManager->SetMasterVolume(0.5f);
    mManager->SetGroupVolume(0, 0.75f);
    struct Case
    {
        int group;
        float volume;
    } cases[] = {{-1, 0.5f}, {0, 0.375f}, {1, 0.5f}, {7, 0.5f}};
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(mManager->GetVolume(c.group), c.volume) << c.group;
        // GetEffectiveVolume is only checked for real groups, not for -1.
        if (c.group >= 0)
        {
            EXPECT_FLOAT_EQ(mManager->GetEffectiveVolume(c.group), c.volume) << c.group;
        }
    }
}

TEST_F(SoundManagerTest, MasterVolumeZeroSilencesEveryInstanceAndComesBack)
{
    mManager->SetGroupVolume(1, 0.5f);
    std::shared_ptr<TSound> effect = Sound("long.ogg", 0);
    std::shared_ptr<TSound> music = Sound("long.ogg", 1);
    std::shared_ptr<TSoundInstance> a = effect->Play(false, 0.0f);
    std::shared_ptr<TSoundInstance> b = music->Play(true, 0.0f);
    EXPECT_EQ(BufferVolume(a), 0);
    // At full master volume, group 0 at volume 1 gives buffer volume 0, and group 1 at 0.5 gives
    // -2500.
    EXPECT_EQ(BufferVolume(b), -2500);

    const float saved = mManager->GetVolume(-1);
    mManager->SetMasterVolume(0.0f);
    EXPECT_EQ(BufferVolume(a), kAudioVolumeMin);
    EXPECT_EQ(BufferVolume(b), kAudioVolumeMin);
    // Restoring the master brings back the exact earlier buffer volumes, so the group volume of
    // 0.5 survived the silence.
    mManager->SetMasterVolume(saved);
    EXPECT_EQ(BufferVolume(a), 0);
    EXPECT_EQ(BufferVolume(b), -2500);
}

TEST_F(SoundManagerTest, SystemPauseStopsAndResumesInstancesOnce)
{
    std::shared_ptr<TSoundInstance> instance = Sound("long.ogg", 0)->Play(true, 0.0f);
    Advance(100);
    ASSERT_TRUE(BufferPlays(instance));
    EXPECT_EQ(instance->GetClock()->Now(), 100u);

    mManager->SetSystemPause(true);
    // The second identical call must change nothing, or the single resume below would not restart
    // the buffer.
    mManager->SetSystemPause(true);
    EXPECT_FALSE(BufferPlays(instance));
    Advance(300);
    // The instance clock is frozen while paused: 300 ms pass but it still reads 100.
    EXPECT_EQ(instance->GetClock()->Now(), 100u);

    mManager->SetSystemPause(false);
    EXPECT_TRUE(BufferPlays(instance));
    Advance(50);
    // After the resume only the 50 ms since count: 100 + 50 = 150, and the 300 paused ms are
    // skipped.
    EXPECT_EQ(instance->GetClock()->Now(), 150u);

    // A killed instance is never brought back by the pause.
    instance->Kill(0.0f);
    mManager->SetSystemPause(true);
    mManager->SetSystemPause(false);
    EXPECT_FALSE(BufferPlays(instance));
}

TEST_F(SoundManagerTest, StopSoundsStopsOneGroupOrAll)
{
    std::shared_ptr<TSound> effect = Sound("long.ogg", 0);
    std::shared_ptr<TSound> music = Sound("long.ogg", 1);
    std::shared_ptr<TSoundInstance> a = effect->Play(true, 0.0f);
    std::shared_ptr<TSoundInstance> b = music->Play(true, 0.0f);
    std::shared_ptr<TSoundInstance> c = music->Play(true, 0.0f);
    Advance(30);
    EXPECT_EQ(mManager->GetInstanceCount(), 3);
    // Group 1 holds both b and c, so the count drops from 3 to 1, and the group-0 instance keeps
    // playing.
    mManager->StopSounds(1);
    EXPECT_EQ(mManager->GetInstanceCount(), 1);
    EXPECT_TRUE(b->GetVoice()->IsDone());
    EXPECT_FALSE(a->GetVoice()->IsDone());
    EXPECT_TRUE(BufferPlays(a));
    mManager->StopSounds(-1);
    EXPECT_EQ(mManager->GetInstanceCount(), 0);
    EXPECT_TRUE(a->GetVoice()->IsDone());
}

TEST_F(SoundManagerTest, EventsAreDeliveredByTheirDueTimeAndOnlyToLiveCallbacks)
{
    std::shared_ptr<TSound> sound = Sound("long.ogg", 0);
    std::shared_ptr<TSoundInstance> instance = sound->Play(true, 0.0f);
    Counter now;
    Counter later;
    mManager->QueueCallBack({instance, &now, 0});
    mManager->QueueCallBack({instance, &later, 200});
    // Only the event due at delay 0 goes out; the one due at 200 stays queued.
    mManager->DispatchCallBacks();
    EXPECT_EQ(now.kinds, std::vector<int>{TSoundCallBack::kSoundFinished});
    EXPECT_TRUE(later.kinds.empty());
    EXPECT_EQ(mManager->GetQueuedEventCount(), 1);
    Advance(199);
    mManager->DispatchCallBacks();
    EXPECT_TRUE(later.kinds.empty());
    // At 199 ms it is still early; the event goes out once the clock reaches exactly 200, so the
    // due time is inclusive.
    Advance(1);
    mManager->DispatchCallBacks();
    EXPECT_EQ(later.kinds, std::vector<int>{TSoundCallBack::kSoundTime});
    EXPECT_EQ(mManager->GetQueuedEventCount(), 0);

    // A callback that is destroyed while its event waits is never called.
    {
        Counter gone;
        mManager->QueueCallBack({instance, &gone, 0});
        instance->SetCallBack(&gone);
    }
    // Destroying the callback must clear it from the instance and make its queued event harmless;
    // this dispatch then empties the queue without touching the destroyed object.
    EXPECT_EQ(instance->GetCallBack(), nullptr);
    mManager->DispatchCallBacks();
    EXPECT_EQ(mManager->GetQueuedEventCount(), 0);

    // An event whose sound is gone is dropped without a call.
    SetSetting("warnondeadsound", "1");
    std::shared_ptr<TSound> brief = Sound("short.ogg", 1);
    std::shared_ptr<TSoundInstance> orphan = brief->Play(false, 0.0f);
    // Advance(25) lets the voice decode short.ogg to its end, and the stop and the reset below
    // drop the last hold on the sound. GetSound is then empty, which the ASSERT checks before
    // anything is queued.
    Advance(25); // decoded to its end: the voice lets go of the sound
    mManager->StopSounds(1);
    brief.reset();
    ASSERT_FALSE(orphan->GetSound());
    Counter dropped;
    mManager->QueueCallBack({orphan, &dropped, 0});
    orphan.reset();
    mManager->DispatchCallBacks();
    EXPECT_TRUE(dropped.kinds.empty());
    EXPECT_EQ(mManager->GetQueuedEventCount(), 0);
}

TEST_F(SoundManagerTest, CallbackMayCallBackIntoTheManager)
{
    std::shared_ptr<TSoundInstance> instance = Sound("long.ogg", 0)->Play(true, 0.0f);
    // Static because the function-pointer lambda below cannot capture.
    static std::shared_ptr<TSoundInstance> requeue;
    requeue = instance;
    Counter counter;
    counter.onEvent = [](Counter* self)
    {
        // Queued from inside a dispatch pass: looked at by the next pass only.
        TSoundManager::Instance()->QueueCallBack({requeue, self, 0});
        TSoundManager::Instance()->SetMasterVolume(0.5f);
    };
    mManager->QueueCallBack({instance, &counter, 0});
    // The event queued inside the callback must wait for the next pass. If the pass took it at
    // once, it would loop on its own requeues.
    mManager->DispatchCallBacks();
    EXPECT_EQ(counter.kinds.size(), 1u);
    mManager->DispatchCallBacks();
    EXPECT_EQ(counter.kinds.size(), 2u);
    // Stops the requeueing so the last dispatch drains the pending event and the queue is empty
    // for TearDown.
    counter.onEvent = nullptr;
    requeue.reset();
    mManager->DispatchCallBacks();
}

TEST_F(SoundManagerTest, DestroyingTheManagerStopsSoundsAndCallsNoCallback)
{
    std::shared_ptr<TSoundInstance> instance = Sound("long.ogg", 0)->Play(true, 0.0f);
    Counter counter;
    instance->SetCallBack(&counter);
    mManager->QueueCallBack({instance, &counter, 0});
    Advance(30);
    // The event is still queued and the callback still set when the manager goes. Destroying it
    // must stop the voice, make no call, and clear the global instance. TearDown's later reset
    // then acts on an empty pointer.
    mManager.reset();
    EXPECT_TRUE(instance->GetVoice()->IsDone());
    EXPECT_TRUE(counter.kinds.empty());
    EXPECT_EQ(TSoundManager::Instance(), nullptr);
}

TEST(SoundManagerThread, RefillsStreamsOnItsOwnAndStopsPromptly)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TS50::AudioDevice::SetBackEnd(TS50::AudioDevice::BackEnd::Sdl);
    RegisterOggSoundFormat();
    // No fixture here and nobody calls Update, so the instance count can only fall through the
    // manager's own work while the test sleeps.
    TSoundManager manager;
    auto sound = std::make_shared<TSound>(
        TString((std::string("::") + CV_SOUND_FIXTURES_DIR + "/short.ogg").c_str()), 0, false);
    ASSERT_TRUE(sound->Load());
    std::shared_ptr<TSoundInstance> instance = sound->Play(false, 0.0f);
    ASSERT_TRUE(instance->GetVoice()->GetBuffer());
    // Played out: 0.1 s of sound and two half-buffers of silence behind it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 20 ms and gives up after 10 s, so a hang shows as a failed count instead of a
    // stuck test.
    while (manager.GetInstanceCount() > 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(manager.GetInstanceCount(), 0);
    EXPECT_TRUE(instance->IsDonePlaying());
}

} // namespace

namespace
{

TEST(SoundServices, EngineEntriesReachTheManager)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TS50::AudioDevice::SetBackEnd(TS50::AudioDevice::BackEnd::Sdl);
    RegisterSoundServices();
    TSoundServices& services = EngineServices().sound;
    // Before create there is no manager, and getVolume reports 0 instead of the default 1.
    EXPECT_EQ(services.getVolume(-1), 0.0f) << "no manager yet";
    services.create();
    ASSERT_TRUE(TSoundManager::Instance());
    EXPECT_EQ(services.getVolume(-1), 1.0f);
    services.setMasterVolume(0.25f);
    EXPECT_EQ(TSoundManager::Instance()->GetVolume(-1), 0.25f);
    services.setSystemPause(true);
    EXPECT_TRUE(TSoundManager::Instance()->IsSystemPaused());

    // Events go out on every second frame.
    struct EventCounter : TSoundCallBack
    {
        void OnSoundEvent(std::shared_ptr<TSoundInstance>, int) override { ++count; }
        int count = 0;
    } counter;
    RegisterOggSoundFormat();
    auto sound = std::make_shared<TSound>(
        TString((std::string("::") + CV_SOUND_FIXTURES_DIR + "/short.ogg").c_str()), 0, false);
    ASSERT_TRUE(sound->Load());
    std::shared_ptr<TSoundInstance> instance = sound->Play(false, 0.0f);
    std::vector<int> counts;
    // One event is queued per frame and the events go out every second frame. Which frame
    // dispatches first depends on the starting frame, so both {0, 2, 2, 4} and {1, 1, 3, 3} are
    // accepted. Events are delivered even though the system pause was set above.
    for (int frame = 0; frame < 4; ++frame)
    {
        TSoundManager::Instance()->QueueCallBack({instance, &counter, 0});
        services.frameUpdate();
        counts.push_back(counter.count);
    }
    const bool dispatchedSecond = counts == std::vector<int>{0, 2, 2, 4};
    const bool dispatchedFirst = counts == std::vector<int>{1, 1, 3, 3};
    EXPECT_TRUE(dispatchedSecond || dispatchedFirst) << counts[0] << counts[1] << counts[2];

    services.destroy();
    EXPECT_FALSE(TSoundManager::Instance());
    // Resets the global services so later tests do not see these registrations.
    EngineServices() = TEngineServices();
}

} // namespace
