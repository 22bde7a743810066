// The nesting scan against the XML library itself: for each text the scan must find the depth
// the library's parse reaches, also where the library reads bytes in ways a plain look at the
// markup would not (values, comments and character data holding markup, references and UTF-8
// lead bytes that take markup with them, NUL bytes it steps over).

#include "core/platform/XmlNesting.h"
#include "tests/support/XmlTreeDepth.h"

#include <gtest/gtest.h>

#include <string>

using namespace TS50;

namespace
{

// Every byte of a literal, the NUL bytes inside it too.
template <size_t N> std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

// The text as the engine hands it to the library: with NUL bytes after it.
std::string Padded(std::string text)
{
    text.append(4, '\0');
    return text;
}

} // namespace

TEST(XmlNesting, FindsTheDepthTheLibraryParsesTo)
{
    struct Case
    {
        const char* name;
        std::string text;
        TiXmlEncoding encoding;
        size_t depth;
    };
    const Case cases[] = {
        {"plain", "<a><b><c/></b><d/></a>", TIXML_ENCODING_UNKNOWN, 3},
        {"end tags with space", "<a><b ></b ></a >", TIXML_ENCODING_UNKNOWN, 2},
        // Markup inside quoted values, comments and character data is text.
        {"values", "<a x=\"/>\" y='</a>'><b z=\"<c>\"><c/></b></a>", TIXML_ENCODING_UNKNOWN, 3},
        {"comment", "<a><!-- </a> <b> --><b/></a>", TIXML_ENCODING_UNKNOWN, 2},
        {"character data", "<a><![CDATA[</a>]]><b><c/></b></a>", TIXML_ENCODING_UNKNOWN, 3},
        {"doctype", "<!DOCTYPE a><a><b/></a>", TIXML_ENCODING_UNKNOWN, 2},
        // A declaration's version is a quoted value; another word in it is read up to '>'.
        {"declared version", "<?xml version=\">\"?><a><b/></a>", TIXML_ENCODING_UNKNOWN, 2},
        {"declared word", "<?xml a=\"><a><b><c/></b></a>", TIXML_ENCODING_UNKNOWN, 3},
        // A character reference runs to the next ';' when only digits stand between it and the
        // last '#' or 'x' before that, whatever lies before them.
        {"hex reference", "<a>&#x</a></a>x41;<b><c/></b></a>", TIXML_ENCODING_UNKNOWN, 3},
        {"decimal reference", "<a><b>&#</b></a>#65;<c/></b></a>", TIXML_ENCODING_UNKNOWN, 3},
        // Read as UTF-8, a lead byte takes the bytes after it with it: here the end tag.
        {"lead byte", "<a>\xE2</a><b/></a>", TIXML_ENCODING_UTF8, 2},
        {"lead byte, declared", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xE2</a><b/></a>",
         TIXML_ENCODING_UNKNOWN, 2},
        {"lead byte after a mark", "\xEF\xBB\xBF<a>\xE2</a><b/></a>", TIXML_ENCODING_UNKNOWN, 2},
        {"lead byte, other encoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE2</a><b><c/></b>",
         TIXML_ENCODING_UNKNOWN, 2},
        // Read as UTF-8, a lead byte steps over a NUL that would end the text.
        {"NUL after a lead byte", Bytes("<a>\xC3\0<b/></a>"), TIXML_ENCODING_UTF8, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string text = Padded(c.text);
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, c.encoding);
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
        EXPECT_EQ(XmlTreeDepth(document), c.depth);
        EXPECT_EQ(XmlNestingDepth(text, c.encoding, 100), c.depth);
    }
}

TEST(XmlNesting, ErrorsNeverHideDepth)
{
    // Where the library stops at an error the scan may count on, never less than the library.
    const std::string cases[] = {
        "<a><b><c></a>",
        "<a><b x=\"1\"><c>&#12",
        "<a><b><c x='1'/></c>",
        "<a><b/><c><d></b>",
        "<a><!-- <b>",
        "<a><b y=1\"><c></c></b></a>",
        "<a><b x='1' x='2'><c/></b></a>",
        "<a>\xF0",
        Bytes("<a x=\"1\0><b/></a>"),
        "<a><b><![CDATA[<c>]]>",
    };
    for (const std::string& raw : cases)
    {
        const std::string text = Padded(raw);
        for (TiXmlEncoding encoding : {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8})
        {
            TiXmlDocument document;
            document.Parse(text.c_str(), nullptr, encoding);
            EXPECT_GE(XmlNestingDepth(text, encoding, 100), XmlTreeDepth(document)) << raw;
        }
    }
}

TEST(XmlNesting, StopsPastTheLimit)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "<e>";
    EXPECT_EQ(XmlNestingDepth(Padded(text), TIXML_ENCODING_UNKNOWN, 1000), 1001u);
    EXPECT_EQ(XmlNestingDepth(Padded("<a><b/></a>"), TIXML_ENCODING_UNKNOWN, 1), 2u);
}
