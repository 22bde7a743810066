// What a level's name and settings file say about its start: act, scene, intro movie,
// incidental sounds and the journal page it unlocks.
#include "tests/game/framework/FrameworkTestSupport.h"

#include "game/entities/LevelSettings.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCUserSettings.h"

#include <string>

using namespace TS50;

namespace
{

// Builds an attribute set from inline "key = value" lines, so each case can state its settings
// file as text. The loader's return value is ignored.
kxCAttributeSet Settings(const std::string& text)
{
    kxCAttributeSet settings;
    kxCAttributeSet::LoadFromText(text.data(), text.size(), &settings);
    return settings;
}

// A level name is split into its act number and its settings file name, and the scene path comes
// from that file name. A name without "-ACTn" counts as act 1. The scene path replaces only the
// last extension of the file name with ".psd", or appends ".psd" when there is none. For example,
// "levels/garden.txt-ACT2" gives act 2, "levels/garden.txt" and "levels/garden.psd".
TEST(LevelSettings, LevelNamesGiveActSettingsFileAndScene)
{
    const struct
    {
        const char* name;
        int act;
        const char* levelName;
        const char* scene;
    } cases[] = {
        {"levels/garden.txt-ACT2", 2, "levels/garden.txt", "levels/garden.psd"},
        {"levels/garden.txt", 1, "levels/garden.txt", "levels/garden.psd"},
        {"levels/demo/demo.txt-ACT12", 12, "levels/demo/demo.txt", "levels/demo/demo.psd"},
        // Only the last dot of the file name is its extension.
        {"levels/v1.2/hall.a.txt", 1, "levels/v1.2/hall.a.txt", "levels/v1.2/hall.a.psd"},
        {"levels/v1.2/hall", 1, "levels/v1.2/hall", "levels/v1.2/hall.psd"},
        {"hall", 1, "hall", "hall.psd"},
    };
    for (const auto& c : cases)
    {
        // SplitActTag fills levelName as an out parameter. The scene path is built from this
        // untagged name, not from c.name.
        TString levelName;
        EXPECT_EQ(SplitActTag(c.name, levelName), c.act) << c.name;
        EXPECT_STREQ(levelName.CStr(), c.levelName) << c.name;
        EXPECT_STREQ(ScenePathFor(levelName).CStr(), c.scene) << c.name;
    }
}

TEST(LevelSettings, IntroMovieChoice)
{
    const struct
    {
        const char* settings;
        int act;
        const char* movie;
    } cases[] = {
        {"movie = intro.ogv\n", 1, "intro.ogv"},
        {"movie = intro.ogv\n", 3, "intro.ogv"},
        {"movie = a.ogv-ACT1\nmovie2 = b.ogv-ACT2\n", 1, "a.ogv"},
        {"movie = a.ogv-ACT1\nmovie2 = b.ogv-ACT2\n", 2, "b.ogv"},
        {"movie = a.ogv-ACT1\nmovie2 = b.ogv-ACT2\n", 3, ""},
        // The act must be listed whole: ACT1 is not ACT12.
        {"movie = a.ogv-ACT12\n", 1, ""},
        {"movie = a.ogv-ACT2-ACT3\n", 3, "a.ogv"},
        // A Flash movie ends the search, also before a later match.
        {"movie = intro.swf\n", 1, ""},
        {"movie = a.ogv-ACT1\nmovie2 = b.swf\nmovie3 = c.ogv-ACT2\n", 2, ""},
        // A gap in the numbering ends the list.
        {"movie = a.ogv-ACT1\nmovie3 = c.ogv\n", 2, ""},
        {"music = hall.ogg\n", 1, ""},
    };
    // On failure the settings text is printed with the act, because several cases share the same
    // text.
    for (const auto& c : cases)
        EXPECT_STREQ(ChooseIntroMovie(Settings(c.settings), c.act).CStr(), c.movie)
            << c.settings << " act " << c.act;
}

// Sound files are collected from incidentalSFX, incidentalSFX2 and so on, up to the first missing
// number. Both pauses fall back to 15 when they are absent or negative. A list that starts at
// incidentalSFX2 has no first key, so it yields no files.
TEST(LevelSettings, IncidentalSoundsAndTheirPauses)
{
    const struct
    {
        const char* settings;
        int minDelay;
        int delayRange;
        std::vector<std::string> files;
    } cases[] = {
        {"incidentalSFX = wind.ogg\nincidentalSFX2 = owl.ogg\n", 15, 15, {"wind.ogg", "owl.ogg"}},
        {"incidentalSFX = a.ogg\nincidentalSFXminDelay = 8\nincidentalSFXdelayRange = 10\n",
         8,
         10,
         {"a.ogg"}},
        // Negative pauses count as unset rather than wrapping round.
        {"incidentalSFX = a.ogg\nincidentalSFXminDelay = -3\nincidentalSFXdelayRange = -1\n",
         15,
         15,
         {"a.ogg"}},
        {"incidentalSFX = a.ogg\nincidentalSFX3 = c.ogg\n", 15, 15, {"a.ogg"}},
        {"incidentalSFX2 = b.ogg\n", 15, 15, {}},
    };
    for (const auto& c : cases)
    {
        // The TString file names are copied into std::string so the whole list compares in one
        // EXPECT_EQ with readable output.
        const IncidentalSettings incidental = ReadIncidentalSettings(Settings(c.settings));
        EXPECT_EQ(incidental.minDelay, c.minDelay) << c.settings;
        EXPECT_EQ(incidental.delayRange, c.delayRange) << c.settings;
        std::vector<std::string> files;
        for (const TString& file : incidental.files)
            files.push_back(file.CStr());
        EXPECT_EQ(files, c.files) << c.settings;
    }
}

using LevelSettingsFolder = gametest::GameFolderTest;

// The stored last page is raised to journalPageUnlock only when that is higher. For example,
// stored 2 with unlock 3 ends on page 3, while stored 5 with unlock 3 stays at 5. The profile's
// "jrnMaxPg" value must equal the resulting page in every case.
TEST_F(LevelSettingsFolder, JournalPagesOnlyGrow)
{
    const struct
    {
        int stored;
        const char* settings;
        int page;
    } cases[] = {
        {5, "journalPageUnlock = 3\n", 5},
        {2, "journalPageUnlock = 3\n", 3},
        {2, "music = a.ogg\n", 2},
    };
    for (const auto& c : cases)
    {
        kxCUserSettings player("user00");
        // The stored page is set directly before each unlock, so every case starts from its own
        // value.
        player.SetJournalLastPage(c.stored);
        // The expected return is true exactly when the unlock changed the page.
        EXPECT_EQ(UnlockJournalPage(player, Settings(c.settings)), c.page != c.stored);
        EXPECT_EQ(player.GetJournalLastPage(), c.page);
        EXPECT_EQ(player.GetDataFile()->GetInt("jrnMaxPg"), c.page);
    }
}

} // namespace
