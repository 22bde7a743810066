#include "core/render/text/TFontCache.h"
#include "core/render/text/TVecFont.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/mvecfont/MvecWriter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace TS50
{
namespace
{

std::vector<uint8_t> FixtureBytes(const std::string& name)
{
    std::ifstream in(std::string(CV_RENDER_FIXTURES_DIR) + "/fonts/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TVecFont LoadFixture(const std::string& name)
{
    return TVecFont(FixtureBytes(name), TString(name.c_str()));
}

TEST(VecFontTest, SoundFontMetrics)
{
    TVecFont font = LoadFixture("sound.mvec");
    ASSERT_EQ(font.GetGlyphCount(), 7);
    EXPECT_FLOAT_EQ(font.GetAscent(), 10.0f);
    // "_" (5) and U+4E00 (10) reach lower than "g" but are not counted.
    EXPECT_FLOAT_EQ(font.GetDescent(), 3.0f);
    EXPECT_FLOAT_EQ(font.GetInkFraction(), 0.8f);
    EXPECT_FLOAT_EQ(font.GetMargin(true), 0.15f * 13 / 0.8f);
    EXPECT_FLOAT_EQ(font.GetMargin(false), 0.05f * 13 / 0.8f);

    const int a = font.FindGlyph('A');
    ASSERT_EQ(a, 1);
    EXPECT_FLOAT_EQ(font.GetAdvance(a), 9.0f);
    EXPECT_FLOAT_EQ(font.GetLeft(a), 0.0f);
    EXPECT_FLOAT_EQ(font.GetRight(a), 8.0f);
    EXPECT_EQ(font.GetGlyphScale(a), 1.0f);
    ASSERT_NE(font.GetOutline(a), nullptr);
    EXPECT_EQ(font.GetOutline(a)[0], 4);                   // move to
    EXPECT_EQ(font.GetOutline(font.FindGlyph(' '))[0], 8); // the blank is only the end command
    EXPECT_EQ(font.FindGlyph('Z'), -1);

    // Taller than the line box: squeezed so its top meets the top margin.
    EXPECT_NEAR(font.GetGlyphScale(font.FindGlyph(0xC9)), (2.4375f + 10) / 13, 1e-5);
    EXPECT_NEAR(font.GetGlyphScale(font.FindGlyph(0x4E00)), (0.8125f + 3) / 10, 1e-5);

    for (int outside : {-1, 7, 1000})
    {
        EXPECT_EQ(font.GetAdvance(outside), 0.0f);
        EXPECT_EQ(font.GetLeft(outside), 0.0f);
        EXPECT_EQ(font.GetRight(outside), 0.0f);
        EXPECT_EQ(font.GetGlyphScale(outside), 1.0f);
        EXPECT_EQ(font.GetOutline(outside), nullptr);
        EXPECT_EQ(font.GetOutlineSpace(outside), 0u);
    }
}

// The converter keeps every glyph's box and advance within what the engine reads.
static_assert(TVecFont::kMetricLimit == cvtools::kMvecMetricLimit);

// Every damaged "MVC4" image is refused with one log line naming the font and what is wrong;
// a file of another kind is refused without one.
TEST(VecFontTest, EdgeCaseFonts)
{
    struct Case
    {
        const char* file;
        int glyphs; // 0: refused
        float ascent;
        float descent;
        const char* logged; // nullptr: nothing
    };
    const Case cases[] = {
        {"bad_magic.mvec", 0, 0, 0, nullptr},
        {"empty.mvec", 0, 0, 0, nullptr},
        {"short_header.mvec", 0, 0, 0, "it is shorter than its header"},
        {"table_past_end.mvec", 0, 0, 0, "its glyph table is longer than the file"},
        {"offset_past_end.mvec", 0, 0, 0, "the outline of glyph U+0041 lies outside the file"},
        {"offset_in_table.mvec", 0, 0, 0, "the outline of glyph U+0041 lies outside the file"},
        {"unterminated.mvec", 0, 0, 0, "the outline of glyph U+4E00 lies outside the file"},
        {"unsorted.mvec", 0, 0, 0, "its glyph table is not sorted by code (U+0042 follows U+0057)"},
        {"code_twice.mvec", 0, 0, 0,
         "its glyph table is not sorted by code (U+0041 follows U+0041)"},
        // One such box would make "g" the line's descent: 256 font units.
        {"box_beyond_em.mvec", 0, 0, 0,
         "glyph U+0067 has an ink box out of range (0, -896 to 896, 32767)"},
        {"box_inside_out.mvec", 0, 0, 0,
         "glyph U+0041 has an ink box out of range (1024, -1280 to 0, 0)"},
        {"advance_negative.mvec", 0, 0, 0, "glyph U+0041 has an advance out of range (-1152)"},
        // Without "W" the ascent is 0 instead of a read outside the table.
        {"no_w.mvec", 2, 0, 3, nullptr},
        {"above_baseline.mvec", 2, 10, 0, nullptr},
        {"unknown_command.mvec", 7, 10, 3, nullptr},
        {"layered.mvec", 8, 10, 3, nullptr},
        {"box_at_limit.mvec", 8, 10, 3, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        TLogCapture log;
        TVecFont font = LoadFixture(c.file);
        EXPECT_EQ(font.GetGlyphCount(), c.glyphs);
        EXPECT_FLOAT_EQ(font.GetAscent(), c.ascent);
        EXPECT_FLOAT_EQ(font.GetDescent(), c.descent);
        if (c.glyphs == 0)
        {
            EXPECT_EQ(font.FindGlyph('A'), -1);
        }
        if (c.logged)
            EXPECT_EQ(log.Texts(),
                      "Font " + std::string(c.file) + " is damaged: " + c.logged + "\n");
        else
            EXPECT_EQ(log.Texts(), "");
    }
    // A line box of height 0 squeezes nothing (no division by zero).
    TVecFont flat = LoadFixture("no_w_flat.mvec");
    EXPECT_EQ(flat.GetGlyphScale(flat.FindGlyph('a')), 1.0f);
    EXPECT_EQ(TVecFont(std::vector<uint8_t>()).GetGlyphCount(), 0);
}

// The binary search would miss glyphs of a table out of order, so the font is refused whole
// rather than read with holes.
TEST(VecFontTest, CodesOutOfOrderRefuseTheFont)
{
    TLogCapture log;
    TVecFont font = LoadFixture("unsorted.mvec");
    EXPECT_EQ(font.GetGlyphCount(), 0);
    for (uint32_t code : {'A', 'W', 'B', 'C'})
        EXPECT_EQ(font.FindGlyph(code), -1);
    EXPECT_NE(log.Texts().find("Font unsorted.mvec is damaged: its glyph table is not sorted"),
              std::string::npos);
}

TEST(VecFontTest, CompiledInFontCoversLatin1)
{
    TVecFont font(
        std::vector<uint8_t>(kDefaultFontImage, kDefaultFontImage + kDefaultFontImageSize));
    for (uint32_t code = 0x20; code <= 0x7E; ++code)
        EXPECT_GE(font.FindGlyph(code), 0) << code;
    for (uint32_t code = 0xA1; code <= 0xFF; ++code)
        EXPECT_GE(font.FindGlyph(code), 0) << code;
    EXPECT_GT(font.GetAscent(), 0.0f);
    EXPECT_GT(font.GetDescent(), 0.0f);
    // A capital with an accent does not fit the line box and is squeezed; "A" is not.
    EXPECT_EQ(font.GetGlyphScale(font.FindGlyph('A')), 1.0f);
    EXPECT_LT(font.GetGlyphScale(font.FindGlyph(0xC9)), 1.0f);
    // Text glyphs use only fill, move, line, curve and end, and select the text colour once.
    const uint8_t* w = font.GetOutline(font.FindGlyph('W'));
    EXPECT_EQ(w[0], 4);
    EXPECT_EQ(w[5], 2);
    EXPECT_EQ(w[6], 1);
}

class FontCacheTest : public FilesTest
{
protected:
    void TearDown() override
    {
        TFontCache::Instance().Clear();
        FilesTest::TearDown();
    }
    void CopyFont(const std::string& fixture, const std::string& to) const
    {
        std::filesystem::create_directories((mRoot / to).parent_path());
        std::filesystem::copy_file(std::string(CV_RENDER_FIXTURES_DIR) + "/fonts/" + fixture,
                                   mRoot / to);
    }
};

TEST_F(FontCacheTest, MissingFontFallsBackToTheDefaultFileOncePerName)
{
    CopyFont("sound.mvec", "assets/fonts/default.mvec");
    CopyFont("above_baseline.mvec", "assets/fonts/title.mvec");
    InitFileSystem();
    TFontCache& cache = TFontCache::Instance();

    TVecFont* title = cache.GetFont("fonts/title.mvec");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetGlyphCount(), 2);

    TVecFont* missing = cache.GetFont("fonts/missing.mvec");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetGlyphCount(), 7);
    // Same name, same object; the default file under its own name is another entry.
    EXPECT_EQ(cache.GetFont("fonts/missing.mvec"), missing);
    TVecFont* defaultFile = cache.GetFont("fonts/default.mvec");
    EXPECT_NE(defaultFile, missing);
    EXPECT_NE(defaultFile->GetOutline(0), missing->GetOutline(0));

    // "__DEFAULT" is the compiled-in font even when a default file exists.
    TVecFont* builtIn = cache.GetFont("__DEFAULT");
    EXPECT_GT(builtIn->GetGlyphCount(), 200);
    EXPECT_EQ(LogText().find("Font not found"), std::string::npos);
}

TEST_F(FontCacheTest, WithoutDefaultFileTheCompiledInFontServes)
{
    CopyFont("bad_magic.mvec", "assets/fonts/broken.mvec");
    InitFileSystem();
    TFontCache& cache = TFontCache::Instance();
    EXPECT_GT(cache.GetFont("fonts/nothing.mvec")->GetGlyphCount(), 200);
    // A file that exists but is no font stays a font without glyphs.
    EXPECT_EQ(cache.GetFont("fonts/broken.mvec")->GetGlyphCount(), 0);
}

} // namespace
} // namespace TS50
