/*
 * Tests TGameState, a key/value store whose writes and reads pass through a chain of
 * TGameStateHandler objects and whose "mute" key drives the master volume through the engine's
 * sound services. GameStateTest replaces the getVolume and setMasterVolume entries of
 * EngineServices().sound with lambdas over gMasterVolume and gVolumeReads. TearDown deletes any
 * instance and puts the saved services back, so each test starts at volume 0.75 with no reads.
 * TRecordingHandler appends every call it sees to gCalls, which lets tests compare the exact order
 * of writes, shutdowns and deletions.
 */
#include "core/platform/TGameState.h"

#include "core/platform/EngineServices.h"
#include "core/platform/TGameStateHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TS50;

namespace
{

// Shared by every recording handler and cleared in SetUp, so each test compares only its own
// calls.
std::vector<std::string> gCalls;

// Records what it sees; rewrites reads of "secret" and consumes writes of "owned".
class TRecordingHandler : public TGameStateHandler
{
public:
    // mute sets the handler's QueryMuteGame answer; the name also decides QueryJumpToMenu, where
    // only "second" answers true.
    explicit TRecordingHandler(std::string name, bool mute = false)
        : mName(std::move(name)), mMute(mute)
    {
    }
    ~TRecordingHandler() override { gCalls.push_back(mName + " deleted"); }
    bool OnSetState(const char* key, const char* value) override
    {
        gCalls.push_back(mName + " set " + key + "=" + value);
        // Returning true consumes the write, and later handlers are not asked, as the "owned" row
        // of the ordering test shows.
        return std::string(key) == "owned";
    }
    const char* OnGetState(const char* key, const char* value) override
    {
        // Kept in a member so the returned c_str stays valid after the call. Each handler appends
        // its name to the value it was given, so a chained read of an absent key builds
        // "+first+second".
        mAnswer = std::string(value) + "+" + mName;
        return std::string(key) == "secret" ? mAnswer.c_str() : value;
    }
    bool QueryMuteGame() override { return mMute; }
    bool QueryJumpToMenu() override { return mName == "second"; }
    void OnShutdown() override { gCalls.push_back(mName + " shutdown"); }

private:
    std::string mName;
    bool mMute;
    std::string mAnswer;
};

float gMasterVolume = 0.75f;
// Counts getVolume calls, so a test can show the volume was read only once.
int gVolumeReads = 0;

class GameStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gCalls.clear();
        gMasterVolume = 0.75f;
        gVolumeReads = 0;
        // Saved by value before two entries are replaced; TearDown restores it.
        mSaved = EngineServices().sound;
        EngineServices().sound.getVolume = [](int group)
        {
            ++gVolumeReads;
            // Only group -1 answers with the master volume; any other group gets -1.
            return group == -1 ? gMasterVolume : -1.0f;
        };
        EngineServices().sound.setMasterVolume = [](float v) { gMasterVolume = v; };
    }
    void TearDown() override
    {
        TGameState::DeleteInstance();
        EngineServices().sound = mSaved;
    }
    TSoundServices mSaved;
};

} // namespace

TEST_F(GameStateTest, WithoutApplicationRootThereIsNoInstanceUntilOneIsMade)
{
    EXPECT_EQ(TGameState::Instance(), nullptr);
    auto* state = new TGameState();
    // The constructor makes the new object the instance, and DeleteInstance clears it again.
    EXPECT_EQ(TGameState::Instance(), state);
    TGameState::DeleteInstance();
    EXPECT_EQ(TGameState::Instance(), nullptr);
}

TEST_F(GameStateTest, CountingKeysAndAbsentKeys)
{
    TGameState state;
    EXPECT_EQ(state.GetState("missing"), TString(""));
    // The "++" prefix increments the count stored under the rest of the key and ignores the value;
    // an absent count starts from 0, so the first increment gives 1.
    state.SetState("++count", "ignored");
    EXPECT_EQ(state.GetState("count"), TString("1"));
    state.SetState("++count", "");
    EXPECT_EQ(state.GetState("count"), TString("2"));
    state.SetState("++", "x"); // the empty key counts too
    EXPECT_EQ(state.GetState(""), TString("1"));
    state.SetStateInt("level", -3);
    EXPECT_EQ(state.GetState("level"), TString("-3"));
    // A count at the top of the int range (or beyond, as text) stays at the top.
    for (const char* top : {"2147483646", "2147483647", "99999999999"})
    {
        state.SetState("big", top);
        state.SetState("++big", "");
        state.SetState("++big", "");
        // Starting from 2147483646, two increments would pass the int range, yet the count stays
        // at 2147483647. Text above the range reads as that top value too.
        EXPECT_EQ(state.GetState("big"), TString("2147483647")) << top;
    }
}

TEST_F(GameStateTest, HandlersAreAskedInOrderAndTheFirstConsumerEndsAWrite)
{
    // Handlers added before the state exists belong to it once it is made.
    TGameState::AddHandler(new TRecordingHandler("first"));
    TGameState::AddHandler(new TRecordingHandler("second"));
    // The handlers were registered before construction and are asked by this state from now on.
    auto* state = new TGameState();

    state->SetState("plain", "1");
    state->SetState("owned", "2");
    // "first" consumes the "owned" write, so "second" never records it.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first set plain=1", "second set plain=1",
                                                "first set owned=2"}));
    // Reads pass through every handler; the stored value itself is not changed.
    EXPECT_EQ(state->GetState("secret"), TString("+first+second"));
    // A consumed write is still stored: the read returns "2", and "owned" is not rewritten by any
    // handler.
    EXPECT_EQ(state->GetState("owned"), TString("2"));
    // "second" answers true and "first" false, and the state reports true.
    EXPECT_TRUE(state->QueryJumpToMenu());
    EXPECT_FALSE(state->QueryRestartMode());

    gCalls.clear();
    TGameState::DeleteInstance();
    // Every handler is shut down, in order, before any is deleted.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first shutdown", "second shutdown",
                                                "first deleted", "second deleted"}));
    EXPECT_EQ(TGameState::Instance(), nullptr);
}

TEST_F(GameStateTest, MuteSavesTheVolumeOnceAndRestoresIt)
{
    TGameState state;
    EXPECT_FALSE(state.QueryMuteGame());
    state.SetState("mute", "0"); // not muted: nothing changes
    // A "0" write while unmuted reads no volume.
    EXPECT_EQ(gVolumeReads, 0);

    state.SetState("mute", "1");
    state.SetState("mute", "1");
    // The repeated "1" does not read the volume again; the saved value is taken once and the
    // master volume set to 0.
    EXPECT_EQ(gVolumeReads, 1);
    EXPECT_EQ(gMasterVolume, 0.0f);
    EXPECT_TRUE(state.QueryMuteGame());

    state.SetState("mute", "0");
    // Unmuting writes back the saved 0.75.
    EXPECT_EQ(gMasterVolume, 0.75f);
    EXPECT_FALSE(state.QueryMuteGame());
}

TEST_F(GameStateTest, AConsumedMuteWriteLeavesTheVolumeAlone)
{
    // Consumes every "mute" write and always reports muted.
    class TMuteOwner : public TGameStateHandler
    {
    public:
        bool OnSetState(const char* key, const char*) override
        {
            return std::string(key) == "mute";
        }
        bool QueryMuteGame() override { return true; }
    };
    TGameState::AddHandler(new TMuteOwner());
    TGameState state;
    state.SetState("mute", "1");
    // The write was consumed, so the state's own mute handling did not run: the volume was neither
    // read nor changed.
    EXPECT_EQ(gVolumeReads, 0);
    EXPECT_EQ(gMasterVolume, 0.75f);
    EXPECT_TRUE(state.QueryMuteGame()); // a handler's answer is enough
}
