// The tree of the build read back as the game reads it: settings, strings, pictures, fonts,
// sounds and effects through the engine's readers, the layered scene through the image library.
#include "DemoTreeSupport.h"

#include "core/files/FileSystem.h"
#include "core/files/ImageFiles.h"
#include "core/files/TStringTable.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/render/text/TVecFont.h"
#include "core/sound/TOggDataSource.h"
#include "core/sprites/particles/T2dParticleRenderer.h"
#include "core/sprites/particles/TFailure.h"
#include "core/sprites/particles/TParticleCollection.h"
#include "game/framework/TFxSprite.h"
#include "game/framework/TFxSpriteAnimTask.h"
#include "tools/democontent/TreeFiles.h"

#include <Magick++.h>
#include <cmath>

namespace democontent
{
namespace
{

using namespace TS50;

// Absolute names reach the disk directly.
TString Absolute(const std::string& relative)
{
    // Joins the relative name to the built tree's full path and puts "::" in front, so the readers
    // below open the built file itself rather than a name resolved through the scratch data
    // folders set in SetUp.
    return TString(("::" + (BuiltTree() / relative).string()).c_str());
}

// Settings reader handed to the engine: it ignores the name asked for and always reads
// settings.xml from the built tree, returning false when that file is missing or empty, since
// ReadText then yields an empty string.
bool ReadBuiltSettings(const TString&, std::string* contents)
{
    *contents = ReadText(BuiltTree() / "settings.xml");
    return !contents->empty();
}

// Each test starts with the data folders and the log pointed at a fresh scratch folder, and ends
// with the working folder restored, because the effect test moves it to the built tree's parent.
class BuiltTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before any test changes it; TearDown puts it back so later tests resolve relative
        // names from the same place.
        mOldFolder = std::filesystem::current_path();
        const TString folder(mScratch.Path().string().c_str());
        // All three data folders are the empty scratch folder, so only the "::" names of Absolute
        // reach the built tree, until the effect test moves the working folder and starts the file
        // system there.
        SetDataFolders(folder, folder, folder);
        // Drops any file index kept from an earlier test so lookups start from the folders just
        // set.
        ClearFileIndex();
        // The log goes to the scratch folder and disappears with it.
        SetLogDirectory(folder.CStr());
    }
    void TearDown() override { std::filesystem::current_path(mOldFolder); }

    ScratchFolder mScratch;
    std::filesystem::path mOldFolder;
};

TEST_F(BuiltTreeTest, SettingsAndStringsReadAsTheGameNeedsThem)
{
    // The reader must be in place before LoadSettingsFile, which reads through it.
    SetSettingsFileReader(ReadBuiltSettings);
    LoadSettingsFile();
    // The default is an empty string, so a missing "windowtitle" fails the comparison instead of
    // passing on a default.
    EXPECT_STREQ(GetSetting(TString("windowtitle"), TString()).CStr(), "Brindlemoor");

    TStringTable table;
    // ASSERT ends the test here, because every lookup below would otherwise compare against an
    // empty table.
    ASSERT_TRUE(table.Load(Absolute("strings.xml")));
    // Each label with the exact text expected back; "Welcome, %s!" shows the placeholder comes
    // back unformatted.
    const struct
    {
        const char* label;
        const char* text;
    } cases[] = {{"windowtitle", "Brindlemoor"},
                 {"REQ-lamp", "Lamp"},
                 {"hint-ring", "Open the drawer: the ring lies inside."},
                 {"welcome", "Welcome, %s!"}};
    for (const auto& c : cases)
        EXPECT_STREQ(table.GetString(TString(c.label)).CStr(), c.text) << c.label;
    // Only the presence of this label is checked, not its text.
    EXPECT_NE(table.GetEntries().count(TString("savecorrupt")), 0u);
}

TEST_F(BuiltTreeTest, EveryPictureDecodes)
{
    int pictures = 0;
    for (const std::string& file : ListFiles(BuiltTree()))
    {
        uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        // Requiring more than four characters means at least one before the extension, so a file
        // named just ".png" is skipped.
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0)
        {
            uint32_t background = 0;
            bool alpha = false;
            // ASSERT stops at the first picture that does not decode and names it, since the size
            // checks below would be meaningless.
            ASSERT_TRUE(LoadPngImage(Absolute(file), &pixels, &width, &height, &background, &alpha))
                << file;
            // Each decoder's buffer goes back through its own free function.
            FreePngImage(pixels);
        }
        else if (file.size() > 4 && file.compare(file.size() - 4, 4, ".jpg") == 0)
        {
            ASSERT_TRUE(LoadJpegImage(Absolute(file), &pixels, &width, &height)) << file;
            FreeJpegImage(pixels);
        }
        else
        {
            // Anything else is neither counted nor size-checked.
            continue;
        }
        EXPECT_GT(width * height, 0) << file;
        // The splash picture must fill the whole 1024 by 768 screen that the scene coordinates
        // elsewhere are checked against.
        if (file == "gui/graphics/splash/splash1.jpg")
        {
            EXPECT_TRUE(width == 1024 && height == 768) << width << "x" << height;
        }
        ++pictures;
    }
    // The count guards against an empty or wrongly located tree, where the loop above would find
    // nothing and pass without checking anything.
    EXPECT_GT(pictures, 30);
}

TEST_F(BuiltTreeTest, FontsAndSoundsLoad)
{
    for (const char* name : {"fonts/default.mvec", "fonts/Main.mvec", "fonts/HOGList.mvec"})
    {
        const std::string bytes = ReadText(BuiltTree() / name);
        TVecFont font(std::vector<uint8_t>(bytes.begin(), bytes.end()), TString(name));
        // Over 90 glyphs and a 'W' found (FindGlyph gives a negative index when it has none) show
        // the font was read, not just constructed.
        EXPECT_GT(font.GetGlyphCount(), 90) << name;
        EXPECT_GE(font.FindGlyph('W'), 0) << name;
    }
    for (const std::string& file : ListFiles(BuiltTree()))
    {
        // Names shorter than four characters are skipped before compare, which would otherwise be
        // asked for a position before the start of the string.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".ogg") != 0)
            continue;
        TOggDataSource sound;
        ASSERT_TRUE(sound.Open(Absolute(file), false)) << file;
        // The length must lie strictly between 0.04 and 10, ruling out empty clips and overlong
        // ones.
        EXPECT_GT(sound.GetLength(), 0.04f) << file;
        EXPECT_LT(sound.GetLength(), 10.0f) << file;
    }
}

// Keeps what the particle compiler reports.
class KeptReports : public TFailure
{
public:
    // Registers itself as the failure reporter for as long as it lives and unregisters on
    // destruction, so reports land only in the instance that is alive.
    KeptReports() { SetFailureReporter(this); }
    ~KeptReports() override { SetFailureReporter(nullptr); }
    void Report(const TString& message, int line, const TString& sourceFile) override
    {
        // Each report becomes one line "source(line): message", so an empty string means nothing
        // was reported.
        reports += std::string(sourceFile.CStr()) + "(" + std::to_string(line) +
                   "): " + message.CStr() + "\n";
    }
    std::string reports;
};

TEST_F(BuiltTreeTest, EveryEffectShowsAtItsEmitterAndEnds)
{
    // The effects as the game runs them: effect sprites, stepped 12 ms at a time.
    std::filesystem::current_path(BuiltTree().parent_path());
    LoadFileExclusionList("-*", true);
    // Started after the working folder moved, so the effect scripts are found under the built
    // tree's parent.
    InitFileSystem();
    TFxSpriteAnimTask task;
    // Distances below are measured from this point, which every effect sprite is created at.
    const TVec2 emitter{300.0f, 200.0f};
    int effects = 0;
    for (const std::string& file : ListFiles(BuiltTree()))
    {
        // A starts-with test on each prefix: scripts under particles/, fx/ or gui2/ count as
        // effects, except the shared scripts under fx/lib/ that the score effects include.
        const bool effect = (file.rfind("particles/", 0) == 0 || file.rfind("fx/", 0) == 0 ||
                             file.rfind("gui2/", 0) == 0) &&
                            file.rfind("fx/lib/", 0) != 0;
        if (!effect || file.compare(file.size() - 4, 4, ".lua") != 0)
            continue;
        ++effects;
        // Made inside the loop so each effect's reports are kept apart and the reporter is cleared
        // before the next effect.
        KeptReports kept;
        const TFxSpritePtr fx = CreateFxSprite(0, TString(file.c_str()), &task, emitter);
        // The spec naming the file shows the sprite took the script asked for.
        ASSERT_EQ(fx->GetSpec(), TString(file.c_str())) << file << " loads";
        TLuaParticleSystem& system = fx->GetSystem();
        int most = 0;
        float farthest = 0.0f;
        // Ten seconds of steps at most: every demo effect is over well before.
        for (int step = 0; step < 840 && !system.IsDone(); ++step)
        {
            // At 840 steps the cap is 840 × 12 ms = 10080 ms, just over the ten seconds the
            // comment above allows.
            system.Update(TFxSpriteAnimTask::kStepMs);
            const TParticleCollection& live = system.GetCollection();
            most = std::max(most, live.GetCount());
            // Walks only the live particles, from First through Next until kEnd.
            for (int i = live.First(); i != TParticleCollection::kEnd; i = live.Next(i))
            {
                // Each particle is a block of floats whose position, x then y, starts at
                // kParticlePosition.
                const float* p = live.Block(i) + kParticlePosition;
                // A particle at (450, 400) lies hypot(150, 200) = 250 from the emitter and would
                // already fail the check below.
                farthest = std::max(farthest, std::hypot(p[0] - emitter.x, p[1] - emitter.y));
            }
        }
        EXPECT_EQ(kept.reports, "") << file;
        EXPECT_GT(most, 0) << file << " shows particles";
        EXPECT_LT(farthest, 250.0f) << file << " stays around its emitter";
        // False when the loop stopped at its step cap instead of the system finishing itself.
        EXPECT_TRUE(system.IsDone()) << file << " ends itself";
    }
    // At least 13 effect scripts must have been found and run.
    EXPECT_GE(effects, 13);
    // The index built from the built tree is dropped so it cannot reach later tests.
    ClearFileIndex();
}

TEST_F(BuiltTreeTest, LayeredSceneReadsBackWithLabelsAndOffsets)
{
    // Initialised before any other Magick++ call.
    Magick::InitializeMagick(nullptr);
    std::vector<Magick::Image> images;
    // Reads every image the layered file holds; those without a label are left out below, so only
    // named layers are compared, in file order.
    Magick::readImages(&images, (BuiltTree() / "levels/cellar/cellar.psd").string());
    struct Layer
    {
        std::string label;
        size_t width, height;
        // Signed, since a page offset may be negative.
        ssize_t x, y;
    };
    std::vector<Layer> layers;
    for (Magick::Image& image : images)
        if (!image.label().empty())
            layers.push_back({image.label(), image.page().width(), image.page().height(),
                              image.page().xOff(), image.page().yOff()});
    // The scene's description: name, size and centre; the loader finds the centre again as
    // half the page size plus the page offset.
    const std::vector<Layer> expected = {{"Background", 1024, 768, 512, 384},
                                         {"REQ-bottle", 40, 100, 250, 500},
                                         {"REQ-candle", 24, 70, 640, 330},
                                         {"REQ-barrel", 140, 170, 820, 500}};
    // Layers are compared by position in the list, so order matters as well as count.
    ASSERT_EQ(layers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(layers[i].label, expected[i].label);
        // The loader's centre: REQ-bottle is 40 by 100, so its centre of (250, 500) needs a page
        // offset of (230, 450); widths are halved with integer division.
        EXPECT_EQ(layers[i].x + ssize_t(layers[i].width / 2), expected[i].x) << expected[i].label;
        EXPECT_EQ(layers[i].y + ssize_t(layers[i].height / 2), expected[i].y) << expected[i].label;
    }
    // The split twin places the same layers at the same centres.
    EXPECT_EQ(ReadText(BuiltTree() / "levels/cellartwin/split/coords.txt"),
              "Background.png, 512, 384\nREQ-bottle.png, 250, 500\nREQ-candle.png, 640, 330\n"
              "REQ-barrel.png, 820, 500\nEND, 0, 0\n");
}

} // namespace
} // namespace democontent
