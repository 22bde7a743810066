// The level window without a display: the load sequence's order of movie, music and fade, the
// debug keys, incidental sounds, the journal, and the level's state kept in the profile.
#include "tests/game/entities/LevelTestSupport.h"

#include "game/entities/SceneView.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxIInventory.h"
#include "game/entities/kxILevelController.h"
#include "game/framework/kxCIncidentalSFXGroup.h"
#include "game/framework/kxIMovie.h"

#include <algorithm>

using namespace TS50;

namespace leveltest
{
namespace
{

// Linear search over the recorded audio calls, for checks where only presence matters and not
// order.
bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST_F(LevelTest, TheWindowIsAFullScreenModalLevel)
{
    MakePlayer();
    // The level is built directly rather than through Open, so nothing is loaded. The checks cover
    // its fixed 1024 by 768 size, its position at half of each dimension (512, 384), and the
    // single key listener present after construction.
    kxCHOGGameLevel level(gProfileManager->GetCurrentPlayer());
    EXPECT_STREQ(level.GetName().CStr(), "kxCHOGGameLevel");
    EXPECT_TRUE(level.IsModal());
    EXPECT_EQ(level.GetWidth(), 1024);
    EXPECT_EQ(level.GetHeight(), 768);
    EXPECT_EQ(level.GetPosition(), TVec2i(512, 384));
    EXPECT_EQ(level.GetLayer(), 0);
    EXPECT_EQ(gKeyInputHandler->GetListenerCount(), 1);
}

TEST_F(LevelTest, DebugKeysMoveTheViewAndOtherKeysPassOn)
{
    MakePlayer();
    Write("assets/levels/garden.txt", "music = a.ogg\n");
    kxCHOGGameLevel* level = Open("levels/garden.txt");
    // Each row gives a key, whether OnKeyDown claims it, and the expected zoom direction and pan
    // steps. Z and a lowercase h are not debug keys, so they change nothing and are passed on.
    const struct
    {
        int key;
        bool handled;
        float zoom, panX, panY;
    } cases[] = {
        {'H', true, -1, 0, 0}, {'Y', true, 1, 0, 0}, {'J', true, 0, -1, 0}, {'L', true, 0, 1, 0},
        {'I', true, 0, 0, -1}, {'K', true, 0, 0, 1}, {'Z', false, 0, 0, 0}, {'h', false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SceneView& view = *level->GetEntityManager()->GetView();
        // All three view values are reset before each key, so every row sees only its own key's
        // effect.
        view.zoomDirection = view.panStepX = view.panStepY = 0;
        EXPECT_EQ(level->OnKeyDown(c.key), c.handled) << char(c.key);
        EXPECT_EQ(view.zoomDirection, c.zoom) << char(c.key);
        EXPECT_EQ(view.panStepX, c.panX) << char(c.key);
        EXPECT_EQ(view.panStepY, c.panY) << char(c.key);
    }
}

// The intro movie holds the music back until it has finished; a restored level plays none.
TEST_F(LevelTest, TheMusicStartsAfterTheIntroMovieAndAtOnceWhenRestored)
{
    MakePlayer();
    Write("assets/levels/garden.txt",
          "movie = movies/intro.ogv\nmusic = audio/hall.ogg\nambient = audio/wind.ogg\n");
    kxCHOGGameLevel* level = Open("levels/garden.txt");
    // Without an ACT tag in the name, the level opens at act 1.
    EXPECT_EQ(level->GetAct(), 1);
    ASSERT_TRUE(level->GetMovie());
    EXPECT_TRUE(level->IsMusicPending());
    EXPECT_FALSE(Contains(mAudio.calls, "music audio/hall.ogg"));
    // The fade comes away once the level is set up.
    EXPECT_EQ(mFade.target, kxIScreenFade::kClear);

    // The movie file does not exist, so it is over by the first frame.
    mAudio.calls.clear();
    // The missing movie ends on the first update, which releases the pending music: the track
    // starts, then the ambient file loops as a stream in group 0.
    level->Update(16);
    EXPECT_FALSE(level->IsMusicPending());
    EXPECT_EQ(mAudio.calls, (std::vector<std::string>{
                                "music audio/hall.ogg",
                                "play audio/wind.ogg loop stream group 0",
                            }));

    // Leaving saves the level, so the second Open is a restore: audio is stopped, music and
    // ambient start at once, and no intro movie plays.
    Leave();
    mAudio.calls.clear();
    level = Open("levels/garden.txt");
    EXPECT_FALSE(level->GetMovie());
    EXPECT_FALSE(level->IsMusicPending());
    EXPECT_EQ(mAudio.calls, (std::vector<std::string>{
                                "stop all",
                                "music audio/hall.ogg",
                                "play audio/wind.ogg loop stream group 0",
                            }));
}

TEST_F(LevelTest, IntroMoviesFollowTheActOfTheLevelName)
{
    MakePlayer();
    // The act suffix on the opened name selects the movie. ACT2 gets one and holds the music back
    // for it, while ACT3 finds none, so its music is not pending.
    Write("assets/levels/garden.txt", "movie = a.ogv-ACT1\nmovie2 = b.ogv-ACT2\nmusic = m.ogg\n");
    const struct
    {
        const char* name;
        int act;
        bool movie;
    } cases[] = {
        {"levels/garden.txt-ACT2", 2, true},
        {"levels/garden.txt-ACT3", 3, false},
    };
    for (const auto& c : cases)
    {
        kxCHOGGameLevel* level = Open(c.name);
        EXPECT_EQ(level->GetAct(), c.act) << c.name;
        // The -ACTn suffix is removed from the level name the level reports.
        EXPECT_STREQ(level->GetLevelName().CStr(), "levels/garden.txt") << c.name;
        EXPECT_EQ(bool(level->GetMovie()), c.movie) << c.name;
        EXPECT_EQ(level->IsMusicPending(), c.movie) << c.name;
        // Nothing is saved between the cases, so each level opens fresh.
        level->GetEntityManager()->GetLevelController()->SetCompletionState(1);
        Leave();
    }
}

TEST_F(LevelTest, IncidentalSoundsWaitFifteenSecondsAndUpToFifteenMore)
{
    MakePlayer();
    Write("assets/levels/garden.txt", "incidentalSFX = wind.ogg\nincidentalSFX2 = owl.ogg\n");
    kxCHOGGameLevel* level = Open("levels/garden.txt");
    kxCIncidentalSFXGroup* sounds = level->GetIncidentalSounds();
    ASSERT_NE(sounds, nullptr);
    // A 15000 ms minimum plus up to 15000 ms of range puts the first countdown between 15000 and
    // 30000 ms.
    EXPECT_EQ(sounds->GetMinDelay(), 15000);
    EXPECT_EQ(sounds->GetDelayRange(), 15000);
    // Both incidentalSFX keys contribute a file to the group.
    EXPECT_EQ(sounds->GetFiles().size(), 2u);
    EXPECT_GE(sounds->GetTimeLeft(), 15000);
    EXPECT_LE(sounds->GetTimeLeft(), 30000);
    Leave();

    Write("assets/levels/garden.txt", "music = m.ogg\n");
    // Without incidental sound settings, the level has no sound group at all rather than an empty
    // one.
    EXPECT_EQ(Open("levels/garden.txt")->GetIncidentalSounds(), nullptr);
}

TEST_F(LevelTest, LoadingUnlocksTheJournalPageAndWritesTheProfile)
{
    kxCUserSettings* player = MakePlayer();
    player->SetJournalLastPage(2);
    Write("assets/levels/garden.txt", "journalPageUnlock = 3\n");
    Open("levels/garden.txt");
    // The unlock raises the last journal page from 2 to 3. The profile is already written to
    // user00 after the load and is no longer dirty.
    EXPECT_EQ(player->GetJournalLastPage(), 3);
    EXPECT_FALSE(player->GetDataFile()->IsDirty());
    kxCDataFile onDisk("user00");
    EXPECT_EQ(onDisk.GetInt("jrnMaxPg"), 3);
}

// Leaving a level in play saves its state into the profile and the profile to disk, whether
// or not the player is going back to the main menu.
TEST_F(LevelTest, LeavingSavesTheLevelToDiskAndReopeningRestoresIt)
{
    kxCUserSettings* player = MakePlayer();
    Write("assets/levels/garden.txt", "movie = intro.ogv\n");
    Open("levels/garden.txt-ACT2");
    ASSERT_FALSE(mLevel->GetEntityManager()->GetInventory() == nullptr);
    Leave();
    // The saved text starts with the act, 2 here, then nextLevEnd. The profile on disk holds the
    // same string and an invData entry.
    const TString saved = player->GetString("levels/garden.txt");
    EXPECT_STREQ(saved.CStr(), "2\nnextLevEnd\n");
    EXPECT_FALSE(player->GetDataFile()->IsDirty());
    EXPECT_STREQ(kxCDataFile("user00").GetString("levels/garden.txt").CStr(), saved.CStr());
    EXPECT_TRUE(kxCDataFile("user00").GetPairs().count("invData") != 0);

    // Restored: no intro movie, and the act comes from the save.
    kxCHOGGameLevel* level = Open("levels/garden.txt-ACT2");
    EXPECT_FALSE(level->GetMovie());
    // Opening the same name again is a restore: it skips the movie the settings name and takes act
    // 2 from the save.
    EXPECT_EQ(level->GetEntityManager()->GetAct(), 2);
}

TEST_F(LevelTest, ALevelThatIsCompletingIsNotSaved)
{
    kxCUserSettings* player = MakePlayer();
    Open("levels/garden.txt");
    // Leaving after SetCompletionState(9) writes no entry for the level into the profile.
    mLevel->GetEntityManager()->GetLevelController()->SetCompletionState(9);
    Leave();
    EXPECT_TRUE(player->GetString("levels/garden.txt").IsEmpty());
}

TEST_F(LevelTest, OutroMoviesExceptFlash)
{
    MakePlayer();
    const struct
    {
        const char* settings;
        bool plays;
    } cases[] = {
        {"outroMovie = movies/outro.ogv\n", true},
        {"outroMovie = movies/outro.swf\n", false},
        {"music = m.ogg\n", false},
    };
    for (const auto& c : cases)
    {
        Write("assets/levels/garden.txt", c.settings);
        kxCHOGGameLevel* level = Open("levels/garden.txt");
        mAudio.calls.clear();
        // PlayOutroMovie reports whether it started a movie; a "stop all" audio call is recorded
        // only in that case.
        EXPECT_EQ(level->PlayOutroMovie(), c.plays) << c.settings;
        EXPECT_EQ(bool(level->GetMovie()), c.plays) << c.settings;
        EXPECT_EQ(Contains(mAudio.calls, "stop all"), c.plays) << c.settings;
        // Each case leaves in the completing state, so nothing is saved and the next case opens
        // fresh.
        level->GetEntityManager()->GetLevelController()->SetCompletionState(9);
        Leave();
    }
}

} // namespace
} // namespace leveltest
