/*
 * Tests the source store and text helpers of the COLLADA reader. Each case parses a small XML
 * fragment, hands every source element to a store, then reads values back through accessors that
 * the store finds by source id and by kind. Accessors index a row and a component, and every read
 * outside the array, the count or the components gives 0 or an empty name. Later cases pin the
 * width each param type gives, matrix and unit reading, the stripping of references and where
 * textures are looked for.
 */
#include "core/model3d/collada/DaeText.h"
#include "core/model3d/collada/TDaeSourceStore.h"
#include "tests/core/model3d/collada/ColladaTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

using namespace TS50;

namespace
{

// Reads one "source" element's text into a store; the document stays alive with the store.
struct TStoreFixture
{
    TiXmlDocument document;
    TDaeSourceStore store;
    // Stays true only while every ReadSource call succeeds.
    bool ok = true;

    explicit TStoreFixture(const std::string& sources)
    {
        // Wrapping the fragment in one mesh element gives the document a single root, so several
        // sources can sit side by side.
        document.Parse(("<mesh>" + sources + "</mesh>").c_str());
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
        // Sources are read in document order. ok is combined after the call, so a failing source
        // does not stop later sources from being read.
        for (const TiXmlElement* s = document.RootElement()->FirstChildElement("source"); s;
             s = s->NextSiblingElement("source"))
            ok = store.ReadSource(s) && ok;
    }
};

// Builds a one-component int source with id "s" whose array and accessor share the same count, so
// the count alone decides how the text is cut or padded.
std::string IntSource(const std::string& text, int count)
{
    return "<source id=\"s\"><int_array id=\"a\" count=\"" + std::to_string(count) + "\">" + text +
           "</int_array><technique_common><accessor source=\"#a\" count=\"" +
           std::to_string(count) +
           "\"><param name=\"I\" type=\"int\"/></accessor>"
           "</technique_common></source>";
}

// Reads component 0 of each row, from row 0 up to the accessor's count.
std::vector<int> IntValues(const TDaeAccessor& accessor)
{
    std::vector<int> values;
    for (int i = 0; i < accessor.count; ++i)
        values.push_back(accessor.GetInt(i, 0));
    return values;
}

} // namespace

TEST(DaeSource, IntArraysAreCutOrPaddedToTheirCount)
{
    struct Case
    {
        const char* text;
        int count;
        std::vector<int> expected;
    };
    // For example, "1 2 3" with count 5 reads 1 2 3 then pads with 0 0. A stray "x" reads as 0 but
    // still takes a slot. Values past the int range are clamped to INT32_MAX and INT32_MIN.
    const Case cases[] = {
        {"1 2 3", 5, {1, 2, 3, 0, 0}},
        {"1 2 3", 2, {1, 2}},
        {"1 2 3 ", 3, {1, 2, 3}},
        // Line breaks and tabs separate values like spaces do: nothing is passed over.
        {"1\n2\n3", 3, {1, 2, 3}},
        {"\t-4\t\t5  x 6", 4, {-4, 5, 0, 6}},
        {"", 1, {0}},
        {"99999999999 -99999999999", 2, {INT32_MAX, INT32_MIN}},
    };
    for (const Case& c : cases)
    {
        TStoreFixture f(IntSource(c.text, c.count));
        EXPECT_TRUE(f.ok) << c.text;
        const TDaeAccessor* accessor = f.store.FindIntAccessor("s");
        ASSERT_NE(accessor, nullptr) << c.text;
        EXPECT_EQ(IntValues(*accessor), c.expected) << c.text;
    }
}

TEST(DaeSource, FloatRowsEndingInSpacesAndLineBreaksReadEveryNumber)
{
    // Each row ends in a blank and a line break; all six numbers must still come back, none
    // dropped.
    TStoreFixture f(FloatSource("p", "1.5 2 3 \n4 5 6 \n", 2, "X Y Z"));
    const TDaeAccessor* p = f.store.FindFloatAccessor("p");
    ASSERT_NE(p, nullptr);
    std::vector<float> read;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            read.push_back(p->GetFloat(i, k));
    EXPECT_EQ(read, (std::vector<float>{1.5f, 2, 3, 4, 5, 6}));
    // Past the array, past the components and before the array all read 0.
    EXPECT_EQ(p->GetFloat(2, 0), 0.0f);
    EXPECT_EQ(p->GetFloat(0, 3), 0.0f);
    EXPECT_EQ(p->GetFloat(-1, 0), 0.0f);
    // A row index at the int limit reads 0 as well.
    EXPECT_EQ(p->GetFloat(INT32_MAX, 2), 0.0f);
}

TEST(DaeSource, UnnamedParamsSkipTheirSlotsAndTypesSetTheWidth)
{
    // The "_" param has no name, so positions {0, 2} list the slots kept from each three-number
    // row. Component 1 of row 1 is therefore slot 2, which holds 12.
    TStoreFixture f(FloatSource("s", "0 1 2 10 11 12", 2, "A _ C"));
    const TDaeAccessor* s = f.store.FindFloatAccessor("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->positions, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(s->GetFloat(1, 0), 10.0f);
    EXPECT_EQ(s->GetFloat(1, 1), 12.0f);

    struct Case
    {
        const char* type;
        int components;
    };
    // A name such as floatN gives N components and floatAxB gives A times B, whatever the letter
    // case. Float2x3 gives 6. Any other type gives 1.
    const Case cases[] = {{"float4x4", 16}, {"FLOAT4X4", 16}, {"float3", 3},  {"Float2x3", 6},
                          {"float7", 7},    {"name", 1},      {"unknown", 1}, {"", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TDaeSourceStore::ComponentsOfType(c.type), c.components) << c.type;
}

TEST(DaeSource, AccessorOffsetStrideAndTheZeroStride)
{
    // In source s, row i reads array index 1 + 2i: row 0 gives 1 and row 1 gives 3. Source t has
    // no array of its own and points at "#a"; its stride of 0 is read as 1, so row 5 gives the
    // sixth value, 5.
    const std::string source =
        "<source id=\"s\"><float_array id=\"a\" count=\"6\">9 1 2 3 4 5</float_array>"
        "<technique_common><accessor source=\"#a\" count=\"2\" offset=\"1\" stride=\"2\">"
        "<param name=\"V\" type=\"float\"/></accessor></technique_common></source>"
        "<source id=\"t\"><technique_common><accessor source=\"#a\" count=\"6\" stride=\"0\">"
        "<param name=\"V\" type=\"float\"/></accessor></technique_common></source>";
    TStoreFixture f(source);
    EXPECT_TRUE(f.ok);
    const TDaeAccessor* s = f.store.FindFloatAccessor("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetFloat(0, 0), 1.0f);
    EXPECT_EQ(s->GetFloat(1, 0), 3.0f);
    const TDaeAccessor* t = f.store.FindFloatAccessor("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->stride, 1);
    EXPECT_EQ(t->GetFloat(5, 0), 5.0f);
}

TEST(DaeSource, ArraysAreKeptByIdAndFoundByKind)
{
    // The second array of id "a" is not read: both accessors read the first one.
    const std::string sources =
        FloatSource("first", "1 2", 2, "V") +
        "<source id=\"second\"><float_array id=\"first-array\" count=\"2\">7 8</float_array>"
        "<technique_common><accessor source=\"#first-array\" count=\"2\">"
        "<param name=\"V\" type=\"float\"/></accessor></technique_common></source>"
        // An accessor naming its own source reads the array read last.
        "<source id=\"names\"><Name_array id=\"n\" count=\"2\">hip knee</Name_array>"
        "<technique_common><accessor source=\"#names\" count=\"2\">"
        "<param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>";
    TStoreFixture f(sources);
    EXPECT_TRUE(f.ok);
    const TDaeAccessor* first = f.store.FindFloatAccessor("first");
    const TDaeAccessor* second = f.store.FindFloatAccessor("second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->floats, second->floats);
    // The second source reads 2 rather than its own 8, so its accessor points at the array read
    // first.
    EXPECT_EQ(second->GetFloat(1, 0), 2.0f);

    const TDaeAccessor* names = f.store.FindNameAccessor("names");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetName(1, 0), "knee");
    // A row past the name count reads an empty name.
    EXPECT_EQ(names->GetName(2, 0), "");
    // Lookup goes by kind as well as id, so a name source is not found as a float source.
    EXPECT_EQ(f.store.FindFloatAccessor("names"), nullptr);
    EXPECT_EQ(f.store.FindIntAccessor("missing"), nullptr);
}

TEST(DaeSource, FailuresAreReportedAndKeepWhatWasRead)
{
    struct Case
    {
        const char* what;
        std::string source;
    };
    // In each case ReadSource returns false.
    const Case cases[] = {
        {"accessor naming no array",
         "<source id=\"s\"><technique_common><accessor source=\"#nowhere\" count=\"1\"/>"
         "</technique_common></source>"},
        {"name array with too few words",
         "<source id=\"s\"><Name_array id=\"n\" count=\"3\">a b</Name_array></source>"},
    };
    for (const Case& c : cases)
    {
        TStoreFixture f(c.source);
        EXPECT_FALSE(f.ok) << c.what;
    }

    // A count of 0 gives an accessor that reads nothing but 0.
    TStoreFixture empty(FloatSource("s", "1 2 3", 0, "X Y Z"));
    EXPECT_TRUE(empty.ok);
    const TDaeAccessor* s = empty.store.FindFloatAccessor("s");
    ASSERT_NE(s, nullptr);
    // A count of 0 also gives a component count of 0.
    EXPECT_EQ(s->ComponentCount(), 0);
    EXPECT_EQ(s->GetFloat(0, 0), 0.0f);
}

TEST(DaeText, MatricesReferencesAndUnits)
{
    // The unit scale of 0.01 multiplies only the translation column: 100, 200 and 300 become 1, 2
    // and 3, while the diagonal and m[3].w stay 1.
    const TMat4 m = DaeReadMatrix("1 0 0 100 0 1 0 200 0 0 1 300 0 0 0 1", 0.01f);
    EXPECT_FLOAT_EQ(m.m[0].w, 1.0f);
    EXPECT_FLOAT_EQ(m.m[1].w, 2.0f);
    EXPECT_FLOAT_EQ(m.m[2].w, 3.0f);
    EXPECT_EQ(m.m[0].x, 1.0f);
    EXPECT_EQ(m.m[3].w, 1.0f);
    // Missing numbers read as 0.
    EXPECT_EQ(DaeReadMatrix("1 2", 1.0f).m[3].w, 0.0f);

    // DaeReference drops the first character, whatever it is.
    EXPECT_EQ(DaeReference("#node"), "node");
    EXPECT_EQ(DaeReference("xnode"), "node");
    EXPECT_EQ(DaeReference(""), "");

    struct Case
    {
        std::string meter;
        float scale;
    };
    // A meter that is empty or not a number leaves the scale at 1.
    const Case cases[] = {{"", 1.0f}, {"0.01", 0.01f}, {"abc", 1.0f}, {"2.5", 2.5f}};
    for (const Case& c : cases)
    {
        TParsedDae dae(DaeDocumentText("", c.meter));
        EXPECT_FLOAT_EQ(dae.reader->GetUnitScale(), c.scale) << c.meter;
    }
}

TEST(DaeText, TextureFolderIsBesideTheDocument)
{
    // The last path part is replaced by "textures". A backslash is not a separator, so "a\\b"
    // counts as one part.
    EXPECT_EQ(TDaeReader::TextureFolderOf("models/chair"), "models/textures");
    EXPECT_EQ(TDaeReader::TextureFolderOf("a/b/c"), "a/b/textures");
    EXPECT_EQ(TDaeReader::TextureFolderOf("chair"), "textures");
    EXPECT_EQ(TDaeReader::TextureFolderOf("a\\b"), "textures");
}
