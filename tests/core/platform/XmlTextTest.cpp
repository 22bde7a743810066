#include "core/platform/XmlText.h"
#include "core/platform/XmlNesting.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace TS50;

// A text that ends on a UTF-8 lead byte: the XML library steps over the bytes the lead
// announces, past the end of the text. Here the bytes after the end are old contents of the
// buffer that would close the element; they must never be read.
TEST(XmlTextTest, TextEndingOnALeadByteIsReadNoFurther)
{
    const struct
    {
        const char* before;
        const char* stale;
    } cases[] = {
        {"<root>", "xyz</root>"},   // in text
        {"<root>&", "amp;</root>"}, // in an entity
        {"<root a='", "b'/>"},      // in an attribute value
    };
    for (const auto& c : cases)
        for (const char* lead : {"\xC3", "\xE2", "\xF0"})
        {
            const std::string before = std::string(c.before) + lead;
            std::string text = before + c.stale;
            text.resize(before.size());
            TiXmlDocument document;
            ParseXmlText(&document, std::move(text), TIXML_ENCODING_UTF8);
            EXPECT_TRUE(document.Error()) << c.before << int(static_cast<unsigned char>(*lead));
        }

    TiXmlDocument good;
    ParseXmlText(&good, "<root a=\"\xC3\xA9\">t\xE2\x82\xAC</root>");
    ASSERT_FALSE(good.Error());
    EXPECT_STREQ(good.RootElement()->GetText(), "t\xE2\x82\xAC");
}

// The library parses each element's content by calling itself: nested this deep, the parse
// ran the thread out of stack. The text is refused before the library sees it.
TEST(XmlTextTest, TextNestedTooDeepIsRefusedWithALogLine)
{
    TLogCapture log;
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "<e>";
    for (int i = 0; i < 100000; ++i)
        text += "</e>";
    TiXmlDocument document("models/deep.dae");
    ParseXmlText(&document, std::move(text));
    EXPECT_TRUE(document.Error());
    EXPECT_EQ(document.RootElement(), nullptr);
    EXPECT_NE(log.Texts().find("ERROR: XML document models/deep.dae nests its elements more than "
                               "1000 deep; it is not read."),
              std::string::npos)
        << log.Texts();

    // As deep as allowed is read.
    std::string deepest;
    for (size_t i = 0; i < kMaxXmlNesting; ++i)
        deepest += "<e>";
    for (size_t i = 0; i < kMaxXmlNesting; ++i)
        deepest += "</e>";
    TiXmlDocument allowed;
    ParseXmlText(&allowed, std::move(deepest));
    EXPECT_FALSE(allowed.Error()) << allowed.ErrorDesc();
}
