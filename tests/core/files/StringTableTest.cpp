/*
 * Checks how TStringTable loads rows from plain and packed XML, expands arguments and label
 * references, and copes with damaged or very large input. The fixture copies the table fixtures
 * into the scratch assets folder, starts the file system and loads the packed table into mTable
 * before each test. Tests that need other content write a file, start the file system again and
 * load a new table. Missing labels come back as "#####", and most cases also check the text logged
 * through LogText.
 */
#include "tests/core/files/FilesTestSupport.h"

#include "core/files/TStringTable.h"
#include "core/platform/Settings.h"

namespace TS50
{
namespace
{

class StringTableTest : public FilesTest
{
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        // Every packed fixture, damaged ones included, is copied here, so that any test can load
        // it by name.
        for (const char* name :
             {"strings.xml", "strings.zxml", "strings_short_length.zxml",
              "strings_huge_length.zxml", "strings_truncated.zxml", "short_header.zxml"})
            CopyFixture(std::string("zxml/") + name, std::string("assets/") + name);
        InitFileSystem();
        EXPECT_TRUE(mTable.Load(TString("strings.zxml")));
    }

    std::string Get(const char* label, const char* a1 = "", const char* a2 = "")
    {
        // Empty strings stand for arguments that are not given.
        return mTable.GetString(TString(label), TString(a1), TString(a2)).CStr();
    }

    TStringTable mTable;
};

TEST_F(StringTableTest, PackedAndPlainTablesHoldTheSameRows)
{
    TStringTable plain;
    ASSERT_TRUE(plain.Load(TString("strings.xml")));
    EXPECT_EQ(plain.GetEntries(), mTable.GetEntries());
    // The packed table must give the same 405 rows as the plain one.
    EXPECT_EQ(mTable.GetEntries().size(), 405u);
    EXPECT_EQ(Get("TITLE"), "Fish & Chips");
    EXPECT_FALSE(plain.AddFile(TString("missing.xml")));
}

TEST_F(StringTableTest, ExpandsArgumentsAndLabels)
{
    const struct
    {
        const char* label;
        const char* a1;
        const char* a2;
        const char* expected;
    } cases[] = {
        {"LEVEL", "3", "7", "Level 3 of 7"},
        {"LEVEL", "3", "", "Level 3 of "},
        {"PERCENT", "", "", "100%"},
        {"WINS", "", "", "Nemo wins"},
        {"LEVEL", "%NAME%", "%%", "Level Nemo of %"},
        {"LEVEL", "%MISSING%", "", "#####"},
        {"LEVEL", "%bad", "", "#####"},
        {"NOSUCH", "", "", "#####"},
    };
    // An argument is expanded too: "%NAME%" becomes the text of the row NAME and "%%" a single
    // percent, while an argument naming no row, or one with an unclosed percent, turns the whole
    // result into "#####".
    for (const auto& c : cases)
        EXPECT_EQ(Get(c.label, c.a1, c.a2), c.expected) << c.label << " " << c.a1;
    EXPECT_NE(LogText().find(" ##### : Missing string for label 'NOSUCH'"), std::string::npos);

    const TString one[] = {TString("1")};
    EXPECT_STREQ(mTable.Lookup(TString("LEVEL"), 1, one).CStr(), "#####"); // %2% out of range
}

TEST_F(StringTableTest, QuietTableLogsNoMissingLabels)
{
    mTable.SetQuiet(true);
    EXPECT_EQ(Get("NOSUCH"), "#####");
    EXPECT_EQ(LogText().find("NOSUCH"), std::string::npos);
}

TEST_F(StringTableTest, ScansRowsCellsAndEntities)
{
    // Only the first two cells of a row count: the first is the label and the second the text. A
    // row with only a label gets an empty text, a cell with no Data adds no row, and a repeated
    // label keeps the later text, which leaves 3 entries.
    Write("assets/cells.xml",
          "<Row><Cell><Data>A</Data></Cell><Cell><Data>&#65;&#x42;&lt;&amp;amp;&bogus;</Data>"
          "</Cell><Cell><Data>ignored</Data></Cell></Row>\n"
          "<Row><Cell><Data>LABELONLY</Data></Cell></Row>\n"
          "<Row><Cell>no data here</Cell></Row>\n"
          "<Row><Cell><Data>A</Data></Cell><Cell><Data>replaced &#233;</Data></Cell></Row>\n"
          "<Row><Cell><Data>OPEN</Data></Cell><Cell><Data>50% off</Data></Cell></Row>");
    InitFileSystem();
    TStringTable table;
    ASSERT_TRUE(table.Load(TString("cells.xml")));
    EXPECT_EQ(table.GetEntries().size(), 3u);
    // The reference &#233; is stored as its two-byte UTF-8 form.
    EXPECT_STREQ(table.GetString(TString("A")).CStr(), "replaced \xC3\xA9");
    EXPECT_STREQ(table.GetString(TString("LABELONLY")).CStr(), "");

    ASSERT_TRUE(table.AddFile(TString("cells.xml")));
    EXPECT_STREQ(table.GetString(TString("OPEN")).CStr(), "50% off");
    // A lone percent in a text is kept as it stands, and a warning naming the label is logged.
    EXPECT_NE(LogText().find("Non-matched percent (%) escape found in string OPEN, '50% off'"),
              std::string::npos);

    Write("assets/first.xml",
          "<Row><Data>A</Data><Data>&#65;&#x42;&lt;&amp;amp;&bogus;</Data></Row>");
    InitFileSystem();
    // Data elements directly inside a Row also work; entities are decoded once, so "&amp;amp;"
    // gives "&amp;" and an unknown one such as "&bogus;" stays as written.
    ASSERT_TRUE(table.Load(TString("first.xml")));
    EXPECT_STREQ(table.GetString(TString("A")).CStr(), "AB<&amp;&bogus;");
}

TEST_F(StringTableTest, ManyRowsWithoutCellsAreScannedOnce)
{
    // A megabyte or more of each; a search that ran on to the end of the text for every row
    // or reference would keep the loader busy for minutes.
    const struct
    {
        const char* name;
        const char* firstText; // the start of the first row's text cell
        const char* repeated;  // 200,000 times after it
    } cases[] = {
        {"rows.xml", "1</Data></Row>", "<Row>"},
        {"open_cells.xml", "1</Data></Row>", "<Row<Data"},
        {"references.xml", "", "&#"},
    };
    for (const auto& c : cases)
    {
        // The repeated pattern, each occurrence unfinished, lies between FIRST's text and the LAST
        // row; both rows must still be found.
        std::string text = std::string("<Row><Data>FIRST</Data><Data>") + c.firstText;
        for (int i = 0; i < 200000; ++i)
            text += c.repeated;
        text += "</Data></Row><Row><Data>LAST</Data><Data>2</Data></Row>";
        Write(std::string("assets/") + c.name, text);
        InitFileSystem();
        TStringTable table;
        ASSERT_TRUE(table.Load(TString(c.name))) << c.name;
        EXPECT_EQ(table.GetString(TString("LAST")), "2") << c.name;
        EXPECT_EQ(table.GetEntries().count(TString("FIRST")), 1u) << c.name;
    }
}

TEST_F(StringTableTest, DamagedPackedTablesKeepTheRowsThatInflate)
{
    const struct
    {
        const char* file;
        bool hasFirst;
        bool hasLast;
    } cases[] = {
        {"strings_short_length.zxml", true, false},
        {"strings_huge_length.zxml", true, true},
        {"strings_truncated.zxml", true, false},
        {"short_header.zxml", false, false},
    };
    for (const auto& c : cases)
    {
        TStringTable table;
        table.SetQuiet(true);
        // A damaged packed file still loads and keeps the rows that inflated before the damage;
        // the huge-length file keeps both rows and the short header keeps none.
        EXPECT_TRUE(table.Load(TString(c.file))) << c.file;
        EXPECT_EQ(table.GetString(TString("TITLE")) == "Fish & Chips", c.hasFirst) << c.file;
        EXPECT_EQ(table.GetString(TString("ROW399")) == "value 399", c.hasLast) << c.file;
        EXPECT_NE(LogText().find(std::string("Damaged packed file ") + c.file), std::string::npos)
            << c.file;
    }
}

TEST_F(StringTableTest, FlashStringsPreferTheFlashPrefix)
{
    Write("assets/flash.xml", "<Row><Data>FLASH_A</Data><Data>a</Data></Row>"
                              "<Row><Data>flash01_02</Data><Data>b</Data></Row>"
                              "<Row><Data>flashy</Data><Data>c</Data></Row>");
    Write("assets/noflash.xml", "<Row><Data>flash01_02</Data><Data>b</Data></Row>"
                                "<Row><Data>flash7</Data><Data>d</Data></Row>"
                                "<Row><Data>flashy</Data><Data>c</Data></Row>");
    InitFileSystem();
    TStringTable table;
    TStringMap out;
    table.Load(TString("flash.xml"));
    table.GetFlashStrings(out);
    // While any label starts with "FLASH_", only those labels are returned.
    EXPECT_EQ(out, (TStringMap{{TString("FLASH_A"), TString("a")}}));
    out.clear();
    table.Load(TString("noflash.xml"));
    table.GetFlashStrings(out);
    // With no such label, labels of "flash" followed by digits are returned, and "flashy" is left
    // out.
    EXPECT_EQ(out, (TStringMap{{TString("flash01_02"), TString("b")},
                               {TString("flash7"), TString("d")}}));
}

TEST_F(StringTableTest, StringTestModeMasksEveryCharacterButBlanks)
{
    // The setting is read once per process, so the check runs in a fresh child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // "Level 3 of é" becomes "xxxxx x xx x": each non-blank character, the two-byte é included,
    // turns into a single x. The exit code tells the parent whether the text matched.
    EXPECT_EXIT(
        {
            SetSetting(TString("stringtest"), TString("1"));
            const std::string text = Get("LEVEL", "3", "\xC3\xA9");
            TearDown(); // the child's own scratch folder ends with it
            std::exit(text == "xxxxx x xx x" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace TS50
