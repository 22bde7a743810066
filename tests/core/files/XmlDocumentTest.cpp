/*
 * Tests TXmlDocument loading and saving through the engine's file system, using plain and packed
 * fixtures copied into assets. Tests that write their own files call InitFileSystem again before
 * loading them. The cases cover open failures and empty files, CRLF line ends, packed .zxml
 * documents that must match their text form, damaged packed files that must log their name, a
 * print and read-back that keeps a byte order mark, and saves that fail on a full device or an
 * unopened file.
 */
#include "tests/core/files/FilesTestSupport.h"

#include "core/files/TFile.h"
#include "core/files/TXmlDocument.h"

namespace TS50
{
namespace
{

class XmlDocumentTest : public FilesTest
{
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        // All five fixtures are copied before the file system starts.
        for (const char* name : {"doc.xml", "doc.zxml", "short_header.zxml", "bad_stream.zxml",
                                 "strings_truncated.zxml"})
            CopyFixture(std::string("zxml/") + name, std::string("assets/") + name);
        InitFileSystem();
    }
};

TEST_F(XmlDocumentTest, ReportsMissingAndEmptyFiles)
{
    Write("assets/empty.xml", "");
    InitFileSystem();
    TXmlDocument doc;
    EXPECT_FALSE(doc.LoadFile("missing.xml"));
    EXPECT_EQ(doc.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
    EXPECT_STREQ(doc.ErrorDesc(), "Failed to open file");
    // After an open failure, the document's value holds the name that was asked for.
    EXPECT_STREQ(doc.Value(), "missing.xml");

    EXPECT_FALSE(doc.LoadFile("empty.xml"));
    EXPECT_STREQ(doc.ErrorDesc(), "Error document empty.");
    // A null file gives the same opening error as a missing name.
    EXPECT_FALSE(doc.LoadFromFile(nullptr));
    EXPECT_EQ(doc.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
}

TEST_F(XmlDocumentTest, WindowsLineEndsReadAsLineFeeds)
{
    Write("assets/crlf.xml", "<a>\r\n<b>one\r\ntwo\rthree</b>\r\n</a>\r\n");
    Write("assets/lf.xml", "<a>\n<b>one\ntwo\nthree</b>\n</a>\n");
    InitFileSystem();
    TXmlDocument crlf, lf;
    // Whitespace condensing is a global switch. It is off only for the two loads, so the line
    // breaks inside the text survive. It is turned back on before the assert, so a failed load
    // cannot leave it off for later tests.
    TiXmlBase::SetCondenseWhiteSpace(false);
    const bool loaded = crlf.LoadFile("crlf.xml") && lf.LoadFile("lf.xml");
    TiXmlBase::SetCondenseWhiteSpace(true);
    ASSERT_TRUE(loaded);
    // A lone \r reads as one \n, the same as \r\n does.
    EXPECT_STREQ(crlf.RootElement()->FirstChildElement("b")->GetText(), "one\ntwo\nthree");
    EXPECT_EQ(crlf.SaveToString(), lf.SaveToString());
}

TEST_F(XmlDocumentTest, PackedDocumentsParseLikeTheirText)
{
    TXmlDocument packed, plain;
    ASSERT_TRUE(packed.LoadFile("doc.zxml"));
    ASSERT_TRUE(plain.LoadFile("doc.xml"));
    // Both trees print to the same string, so the packed reader builds what the parser builds.
    EXPECT_EQ(packed.SaveToString(), plain.SaveToString());
    EXPECT_STREQ(packed.RootElement()->Attribute("a"), "1");
}

TEST_F(XmlDocumentTest, DamagedPackedDocumentsFailWithALogLine)
{
    for (const char* name : {"short_header.zxml", "bad_stream.zxml", "strings_truncated.zxml"})
    {
        TXmlDocument doc;
        EXPECT_FALSE(doc.LoadFile(name)) << name;
        // Each damaged file must be named in its log line.
        EXPECT_NE(LogText().find(std::string("Damaged packed file ") + name), std::string::npos)
            << name;
    }
}

TEST_F(XmlDocumentTest, PrintsAndReadsBackTheSameDocument)
{
    Write("assets/bom.xml",
          "\xEF\xBB\xBF<root><item a=\"x &amp; y\">text</item><!--note--></root>");
    InitFileSystem();
    TXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile("bom.xml"));
    const TString printed = doc.SaveToString();
    // The printed text still begins with the byte order mark the file had.
    EXPECT_EQ(std::string(printed.CStr(), 3), "\xEF\xBB\xBF");

    TFile file;
    ASSERT_TRUE(file.Open(TString("user:copy.xml"), kFileWrite));
    ASSERT_TRUE(doc.SaveFile(&file));
    file.Close();
    TXmlDocument again;
    ASSERT_TRUE(again.LoadFile("user:copy.xml"));
    EXPECT_EQ(again.SaveToString(), printed);

    TXmlDocument plain;
    plain.Parse("<root/>");
    EXPECT_EQ(std::string(plain.SaveToString().CStr()), "<root />\n");
}

TEST_F(XmlDocumentTest, ShortWriteIsAFailure)
{
    // A large document fails in the write itself; a small one sits in the stream's buffer
    // until it is flushed.
    for (const size_t textSize : {size_t(200000), size_t(10)})
    {
        TXmlDocument doc;
        TiXmlElement* root = new TiXmlElement("root");
        root->LinkEndChild(new TiXmlText(std::string(textSize, 'z')));
        doc.LinkEndChild(root);

        TFile full;
        // Every write to /dev/full fails, so SaveFile must return false at both sizes.
        ASSERT_TRUE(full.Open(TString("::/dev/full"), kFileWrite));
        EXPECT_FALSE(doc.SaveFile(&full)) << textSize;
        TFile closed;
        // A TFile that was never opened cannot be saved to either.
        EXPECT_FALSE(doc.SaveFile(&closed));
    }
}

} // namespace
} // namespace TS50
