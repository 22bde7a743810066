// The scene loader: the split index "coords.txt", the names and image paths of split images,
// the split folder a language picks, the layered file's layers and the scenes they open.

#include "FrameworkTestSupport.h"

#include "game/entities/SceneLoader.h"
#include "game/framework/kxCStringTableCV.h"
#include "game/framework/kxIStringTable.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace TS50;

namespace
{

struct Entry
{
    std::string name;
    int32_t x, y;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Parse(const std::string& text, std::string* echo = nullptr)
{
    std::ostringstream names;
    std::vector<Entry> out;
    for (const CoordsEntry& e : ParseCoordsBytes(text.data(), text.size(), &names))
        out.push_back({e.name, e.x, e.y});
    if (echo)
        *echo = names.str();
    return out;
}

TEST(CoordsFile, ReadsEntriesUpToTheEndMarkerOrTheEndOfTheFile)
{
    const struct
    {
        const char* what;
        std::string text;
        std::vector<Entry> entries;
    } cases[] = {
        {"three entries and END",
         "Background.png, 512, 384\nINV-key.png, 420, 380\nsub&lamp.png, -5, 7\nEND, 0, 0\n"
         "after.png, 1, 1\n",
         {{"Background.png", 512, 384}, {"INV-key.png", 420, 380}, {"sub&lamp.png", -5, 7}}},
        {"CR LF line ends", "a.png, 1, 2\r\nb.png, 3, 4\r\nEND, 0, 0\r\n",
         {{"a.png", 1, 2}, {"b.png", 3, 4}}},
        {"no END: the last line may end with the file", "a.png, 1, 2\nb.png, 3, 4",
         {{"a.png", 1, 2}, {"b.png", 3, 4}}},
        {"a file cut inside x ends the list", "a.png, 1, 2\nb.png, 3", {{"a.png", 1, 2}}},
        {"a file cut inside a name ends the list", "a.png, 1, 2\nb.pn", {{"a.png", 1, 2}}},
        {"a file cut right after a comma", "a.png, 1, 2\nb.png,", {{"a.png", 1, 2}}},
        {"fewer than three bytes left", "a.png, 1, 2\nx\n", {{"a.png", 1, 2}}},
        {"numbers skip blanks and stop at what cannot continue them",
         "a.png,   12px, +7\tz\n", {{"a.png", 12, 7}}},
        {"no number reads as 0, one too large as the limit", "a.png, x, 99999999999\n",
         {{"a.png", 0, 2147483647}}},
        {"empty file", "", {}},
        {"END alone", "END, 0, 0\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), c.entries) << c.what;
}

TEST(CoordsFile, EchoesEachNameItReadsToStandardOutput)
{
    std::string echo;
    Parse("a.png, 1, 2\nsub&lamp.png, 3, 4\nEND, 0, 0\n", &echo);
    EXPECT_EQ(echo, "a.png\nsub&lamp.png\n");
}

TEST(SplitImages, EntityNamesAndImagePaths)
{
    const struct
    {
        const char* file;
        const char* entity;
        const char* image;
    } cases[] = {
        {"INV-key.png", "INV-key", "levels/split/INV-key.png"},
        {"CMN-INV-gem.png", "CMN-INV-gem", "common/INV-gem.png"},
        {"key-m2.png", "key", "levels/split/key-m2.png"},
        {"CMN-key-m2.png", "CMN-key", "common/key.png"},
        {"sub&lamp.png", "sub/lamp", "levels/split/sub&lamp.png"},
        {"Background-m1.png", "Background", "levels/split/Background-m1.png"},
        {"REQ-mug.png", "REQ-mug", "levels/split/REQ-mug.png"},      // "-m" without a digit
        {"REQ-m1-mug.png", "REQ-m1-mug", "levels/split/REQ-m1-mug.png"}, // the last "-m" counts
        {"noextension", "noextension", "levels/split/noextension"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(std::string(EntityNameForSplitImage(c.file).CStr()), c.entity) << c.file;
        EXPECT_EQ(std::string(ImagePathFor(c.file, "levels/split/").CStr()), c.image) << c.file;
    }
    TString masked = "key-m2.x.png";
    StripMaskSuffix(masked);
    EXPECT_EQ(masked, "key.x.png") << "the extension runs from the first dot";
}

TEST(LayeredScenes, ALayerIsPlacedByItsCentreWithSignedOffsets)
{
    const struct
    {
        unsigned width, height;
        long x, y;
        int32_t cx, cy;
    } cases[] = {
        {100, 50, 200, 300, 250, 325},
        {101, 51, 0, 0, 50, 25},
        {100, 50, -40, -10, 10, 15},
    };
    for (const auto& c : cases)
    {
        int32_t x = 0, y = 0;
        LayerCentre(c.width, c.height, c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
    }
}

class FrenchTable : public kxIStringTable
{
public:
    bool GetLanguage(TString& language) override
    {
        language = "fr";
        return true;
    }
};

class SplitFolders : public frameworktest::FolderTest
{
protected:
    void TearDown() override
    {
        gStringTable = nullptr;
        FolderTest::TearDown();
    }
    FrenchTable mFrench;
};

TEST_F(SplitFolders, ALanguageFolderIsUsedOnlyWhenItHoldsAnIndex)
{
    Write("assets/levels/hall/splitfr/coords.txt", "END, 0, 0\n");
    Write("assets/levels/cellar/splitfr/other.txt", "x");
    Index();
    EXPECT_EQ(SplitFolderFor("levels/hall/hall.psd"), "levels/hall/split/") << "no language";
    gStringTable = &mFrench;
    EXPECT_EQ(SplitFolderFor("levels/hall/hall.psd"), "levels/hall/splitfr/");
    EXPECT_EQ(SplitFolderFor("levels/cellar/cellar.psd"), "levels/cellar/split/");
    EXPECT_EQ(SplitFolderFor("scene.psd"), "split/");
}

} // namespace
