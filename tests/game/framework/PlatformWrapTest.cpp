// The platform wrapper's pieces that need no device: fonts and their cache, colours, the
// shared random generator, the texture-page reader, links and the string table.

#include "FrameworkTestSupport.h"

#include "core/files/TStringTable.h"
#include "game/framework/GameRandom.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxIColour.h"
#include "game/framework/wrappers/kxCFontCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

#include <climits>

namespace TS50
{
namespace
{

// The name is cut at the first dot anywhere in the path, a folder's dot included, and ".mvec" is
// added: "fonts.v2/title.ttf" gives "fonts.mvec", and a name with no dot just gets ".mvec".
TEST(PlatformWrap, FontNamesEndInMvecFromTheirFirstDot)
{
    const struct
    {
        const char* file;
        const char* name;
    } cases[] = {
        {"fonts/HOGList.ttf", "fonts/HOGList.mvec"},
        {"fonts/plain", "fonts/plain.mvec"},
        {"fonts.v2/title.ttf", "fonts.mvec"},
        {"fonts/title.big.ttf", "fonts/title.mvec"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxCFontCV(c.file, 12).GetName(), TString(c.name)) << c.file;
    // The size keeps only its low 16 bits: 65536 + 20 gives 20.
    EXPECT_EQ(kxCFontCV("a.ttf", 65536 + 20).GetSize(), 20) << "the low 16 bits";
}

TEST(PlatformWrap, TheFontCacheKeepsOneFontPerFileAndSize)
{
    // The cache key is the name as given plus the size; a hit returns the same shared pointer.
    const std::shared_ptr<kxIFont> a = kxCPlatformCV::GetFont("fonts/a.ttf", 20);
    EXPECT_EQ(kxCPlatformCV::GetFont("fonts/a.ttf", 20), a);
    EXPECT_NE(kxCPlatformCV::GetFont("fonts/a.ttf", 21), a);
    EXPECT_NE(kxCPlatformCV::GetFont("fonts/a.mvec", 20), a) << "the name as given is the key";
    // Clearing drops the cache's own references, so the next request builds a new font while the
    // one already handed out stays usable.
    kxCPlatformCV::ClearFontCache();
    const std::shared_ptr<kxIFont> again = kxCPlatformCV::GetFont("fonts/a.ttf", 20);
    EXPECT_NE(again, a);
    EXPECT_EQ(again->GetName(), TString("fonts/a.mvec"));
    EXPECT_EQ(a->GetSize(), 20) << "a font handed out outlives the cache";
    // Cleared again so later tests do not find this test's fonts.
    kxCPlatformCV::ClearFontCache();
}

TEST(PlatformWrap, ColoursAnswerTheirOwnComponents)
{
    const std::shared_ptr<kxIColour> c = kxCPlatformCV::CreateColour(0.1f, 0.2f, 0.3f, 0.4f);
    // Exact comparison holds because the components come back as they were given.
    EXPECT_EQ(c->GetRed(), 0.1f);
    EXPECT_EQ(c->GetGreen(), 0.2f);
    EXPECT_EQ(c->GetBlue(), 0.3f);
    EXPECT_EQ(c->GetAlpha(), 0.4f);
}

TEST(PlatformWrap, TheSharedRandomGeneratorAndItsShuffle)
{
    // gRandomSeed is shared global state: seed 0 fixes the sequence below, and the seed is set
    // back to 0 at the end for other tests.
    gRandomSeed = 0;
    const uint32_t expected[] = {2531045u, 505909341u, 3539372451u, 159721793u};
    for (uint32_t value : expected)
        EXPECT_EQ(NextRandom(), value);

    gRandomSeed = 7;
    std::vector<int> items{0, 1, 2, 3, 4};
    // The shuffle draws from the same generator, so seed 7 fixes the resulting order.
    RandomShuffle(items);
    EXPECT_EQ(items, (std::vector<int>{2, 4, 0, 3, 1}));

    // Bytes count as signed values.
    EXPECT_EQ(HashString65599("ab"), 6363168u);
    EXPECT_EQ(HashString65599("\xe9"), 4294901782u);
    // The empty string hashes to 0.
    EXPECT_EQ(HashString65599(""), 0u);
    gRandomSeed = 0;
}

TEST(PlatformWrap, TexturePageRecords)
{
    using Page = kxCTextureManager::Page;
    const struct
    {
        const char* text;
        const char* image;
        std::vector<kxCTextureManager::PageRecord> records;
    } cases[] = {
        {"levels/page.png\r\nbutton.png 10 20 30 40\r\n",
         "levels/page.png",
         {{"button.png", 10, 20, 30, 40}}},
        // A line-feed-only file keeps the last letter of its image name.
        {"levels/page.png\nbutton.png 10 20 30 40\nTom's cup & co-op+1.jpg 1 2 3 4",
         "levels/page.png",
         {{"button.png", 10, 20, 30, 40}, {"Tom's cup & co-op+1.jpg", 1, 2, 3, 4}}},
        // A name without extension swallows its numbers: that line is skipped, the next read.
        {"page.png\nbutton 10 20 30 40\nkey.v2.png 5 6 7 8\n",
         "page.png",
         {{"key.v2.png", 5, 6, 7, 8}}},
        // Numbers outside the int range are refused; blank lines and junk numbers are not.
        {"page.png\na.png 1 2 3 99999999999\n\r\nb.png -1 x7 3 4\r\n",
         "page.png",
         {{"b.png", -1, 0, 3, 4}}},
        {"page.png", "page.png", {}},
    };
    for (const auto& c : cases)
    {
        Page page;
        // The first line is the image name; each later line is a name followed by four numbers.
        ASSERT_TRUE(kxCTextureManager::ParsePage(c.text, page)) << c.text;
        EXPECT_EQ(page.image, c.image);
        ASSERT_EQ(page.records.size(), c.records.size()) << c.text;
        for (size_t i = 0; i < c.records.size(); ++i)
        {
            const auto& got = page.records[i];
            const auto& want = c.records[i];
            EXPECT_EQ(got.name, want.name);
            // Comparing the four numbers as vectors reports all of them in one failure message.
            EXPECT_EQ(std::vector<int>({got.x, got.y, got.width, got.height}),
                      std::vector<int>({want.x, want.y, want.width, want.height}))
                << got.name;
        }
    }
    Page page;
    // Parsing fails when the first line is blank or the text is empty.
    EXPECT_FALSE(kxCTextureManager::ParsePage("\r\nbutton.png 1 2 3 4\n", page));
    EXPECT_FALSE(kxCTextureManager::ParsePage("", page));
}

class PlatformFiles : public frameworktest::FolderTest
{
};

TEST_F(PlatformFiles, OnlyWebAndMailLinksAreOpened)
{
    kxIPlatform* platform = kxCPlatformCV::Instance();
    for (const char* target :
         {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "http://a.example/\n-x"})
        platform->OpenUrl(target);
    const std::string log = LogText();
    EXPECT_NE(log.find("OpenUrl: refused to open file:///etc/passwd"), std::string::npos) << log;
    EXPECT_NE(log.find("refused to open javascript:alert(1)"), std::string::npos);
    EXPECT_NE(log.find("refused to open /usr/bin/xterm"), std::string::npos);
    // DeleteInstance also clears gPlatform.
    kxCPlatformCV::DeleteInstance();
    EXPECT_EQ(gPlatform, nullptr);
}

TEST_F(PlatformFiles, TheGamesStringTableIsQuietAboutMissingLabels)
{
    TStringTable table;
    kxCStringTableCV strings(&table);
    // Wrapping a table in kxCStringTableCV makes the table quiet.
    EXPECT_TRUE(table.IsQuiet());
    // A missing label returns the marker "#####" and writes nothing about the label to the log.
    EXPECT_EQ(strings.GetString("NoSuchLabel"), GetMissingStringMarker());
    EXPECT_EQ(GetMissingStringMarker(), TString("#####"));
    EXPECT_EQ(LogText().find("NoSuchLabel"), std::string::npos);
    TString language;
    // GetLanguage returns false when the table has no language to give.
    EXPECT_FALSE(strings.GetLanguage(language));
}

} // namespace
} // namespace TS50
