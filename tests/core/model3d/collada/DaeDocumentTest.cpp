/*
 * Tests how Collada documents are opened and loaded. It covers LoadDaeDocument on unreadable,
 * empty, wrongly rooted and over-nested text, and TDaeFile loads that succeed, fail partway or
 * never open. Each case registers its text as an in-memory file under a name, loads it, then
 * unregisters it by registering a null buffer of length zero. Logged lines are checked either by
 * pointing the log at a temporary folder and reading the file back, or through a TLogCapture. The
 * expected states are kLoaded for a whole load, kFailed when building ran into an error, and
 * kNotLoaded when the document never parsed or opened.
 */
#include "core/model3d/collada/DaeDocument.h"
#include "core/files/TMemoryFile.h"
#include "core/model3d/collada/TDaeFile.h"
#include "core/platform/Log.h"
#include "tests/core/model3d/collada/ColladaTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/k3d_fixtures/DaeShapes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// Reads the whole log file anew on each call, so a later call also sees lines written since an
// earlier one.
std::string ReadLog()
{
    std::ifstream in(GetLogPath().CStr());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A geometry of one triangle whose positions are the source named, and a source of that name
// (its id followed by "-pos") with the extra sources given.
std::string TriangleGeometry(const std::string& id, const std::string& positions,
                             const std::string& moreSources = "")
{
    // The source is always named id + "-pos", but the POSITION input points at the positions
    // argument. Passing any other name, as lost.dae does with "nowhere", leaves that input naming
    // no source. moreSources lands inside the mesh right after the position source.
    return "<geometry id=\"" + id + "\"><mesh>" +
           FloatSource(id + "-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z") + moreSources +
           "<vertices id=\"" + id + "-v\"><input semantic=\"POSITION\" source=\"#" + positions +
           "\"/></vertices><triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#" + id +
           "-v\" offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry>";
}

} // namespace

TEST(DaeDocument, BadFilesAreLoggedAndGiveNoRoot)
{
    TTempFolder folder;
    // The log is sent to a fresh folder so that lines found here can only come from this test; it
    // is reset at the end.
    SetLogDirectory(folder.Path().c_str());
    struct Case
    {
        const char* name;
        std::string text;
        const char* logged;
    };
    // Each case pairs a file name and its text with a line that must appear in the log. The deep
    // case nests far beyond the 1000-level limit named in its expected line.
    const Case cases[] = {
        {"garbage.dae", "not xml <<<", "ERROR: Collada File garbage.dae has no root element."},
        {"empty.dae", "", "ERROR: Collada File empty.dae has no root element."},
        {"scene.dae", "<scene/>", "ERROR: Collada File scene.dae missing 'COLLADA' element."},
        // Parsed, it would run the loading thread out of stack.
        {"deep.dae", cvtools::DaeNestedNodes(100000, 1),
         "ERROR: XML document deep.dae nests its elements more than 1000 deep; it is not read."},
    };
    for (const Case& c : cases)
    {
        // An empty text registers an empty literal of length zero, so the file exists but holds no
        // bytes.
        RegisterMemoryFile(c.name, c.text.empty() ? "" : c.text.data(),
                           static_cast<int>(c.text.size()));
        TXmlDocument document;
        EXPECT_EQ(LoadDaeDocument(c.name, &document), nullptr) << c.name;
        EXPECT_NE(ReadLog().find(c.logged), std::string::npos) << c.name;
        // Unregistering keeps one case's file from being seen by the next.
        RegisterMemoryFile(c.name, nullptr, 0);
    }
    // A file that does not open is no error of the document's.
    const std::string before = ReadLog();
    TXmlDocument document;
    EXPECT_EQ(LoadDaeDocument("nowhere/missing.dae", &document), nullptr);
    EXPECT_EQ(ReadLog(), before);

    const std::string good = DaeDocumentText("");
    RegisterMemoryFile("good.dae", good.data(), static_cast<int>(good.size()));
    // The returned root belongs to the document, so it is used only while the document lives.
    const TiXmlElement* root = LoadDaeDocument("good.dae", &document);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "COLLADA");
    RegisterMemoryFile("good.dae", nullptr, 0);
    SetLogDirectory(nullptr);
}

TEST(DaeDocument, AFileLoadRunsEveryPass)
{
    // One triangle geometry plus one animation whose sampler maps two times to two 4x4 matrices of
    // 16 values each, so every source parses and every pass has something to build.
    const std::string text = DaeDocumentText(
        "<library_geometries><geometry id=\"tri\"><mesh>" +
        FloatSource("tri-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z") +
        "<vertices id=\"tri-v\"><input semantic=\"POSITION\" source=\"#tri-pos\"/></vertices>"
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/>"
        "<p>0 1 2</p></triangles></mesh></geometry></library_geometries>"
        "<library_animations><animation>" +
        FloatSource("t", "0 1", 2, "TIME") +
        FloatSource("m", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", 2,
                    "A B C D E F G H I J K L M N O P") +
        "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/>"
        "<input semantic=\"OUTPUT\" source=\"#m\"/></sampler>"
        "<channel source=\"#s\" target=\"node/transform\"/></animation></library_animations>");
    RegisterMemoryFile("models/tri.dae", text.data(), static_cast<int>(text.size()));
    TDaeFile load("models/tri.dae");
    EXPECT_TRUE(load.Load());
    EXPECT_EQ(load.GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(load.GetMeshes().Size(), 1u);
    EXPECT_EQ(load.GetAnimations().Size(), 1u);
    EXPECT_EQ(load.GetCameras().Size(), 0u);
    // A loaded container answers without reading the file again.
    RegisterMemoryFile("models/tri.dae", nullptr, 0);
    // The file was just unregistered, so success here can only come from the state kept by the
    // first load.
    EXPECT_TRUE(load.Load());

    // A source naming no array fails the load but keeps what was built.
    const std::string broken = text.substr(0, text.find("</COLLADA>")) +
                               "<library_animations><animation><source id=\"x\">"
                               "<technique_common><accessor source=\"#none\" count=\"1\"/>"
                               "</technique_common></source></animation></library_animations>"
                               "</COLLADA>";
    RegisterMemoryFile("bad.dae", broken.data(), static_cast<int>(broken.size()));
    TDaeFile bad("bad.dae");
    EXPECT_FALSE(bad.Load());
    RegisterMemoryFile("bad.dae", nullptr, 0);
    EXPECT_EQ(bad.GetLoadState(), TAsset::kFailed);
    // The mesh built before the failure is still held even though the state is kFailed.
    EXPECT_EQ(bad.GetMeshes().Size(), 1u);
    // A file that does not open leaves the state to the loader.
    TDaeFile nowhere("nowhere.dae");
    EXPECT_FALSE(nowhere.Load());
    // An unopened file changes nothing, so the state stays at its initial kNotLoaded.
    EXPECT_EQ(nowhere.GetLoadState(), TAsset::kNotLoaded);
}

TEST(DaeDocument, FacesLeftOutAreNamedInTheLog)
{
    TTempFolder folder;
    SetLogDirectory(folder.Path().c_str());
    // Polygon lists are not read: the geometry says so once, and the document, which then
    // gives no mesh at all, says that too. The load itself succeeds.
    const std::string text = DaeDocumentText(
        "<library_geometries><geometry id=\"poly\"><mesh>" +
        FloatSource("p-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z") +
        "<vertices id=\"p-v\"><input semantic=\"POSITION\" source=\"#p-pos\"/></vertices>"
        "<polylist count=\"1\"><input semantic=\"VERTEX\" source=\"#p-v\" offset=\"0\"/>"
        "<vcount>3</vcount><p>0 1 2</p></polylist><polylist count=\"1\"/><polygons count=\"1\"/>"
        "</mesh></geometry></library_geometries>");
    RegisterMemoryFile("poly.dae", text.data(), static_cast<int>(text.size()));
    TDaeFile file("poly.dae");
    EXPECT_TRUE(file.Load());
    RegisterMemoryFile("poly.dae", nullptr, 0);
    const std::string log = ReadLog();
    const std::string geometryLine =
        "Collada geometry poly: polylist and polygons elements are not read";
    EXPECT_NE(log.find(geometryLine), std::string::npos) << log;
    // Equal first and last positions mean the line was logged exactly once, although the geometry
    // holds two polylist elements and one polygons element.
    EXPECT_EQ(log.find(geometryLine), log.rfind(geometryLine)) << log;
    EXPECT_NE(log.find("Collada File poly.dae holds no mesh this reader can build."),
              std::string::npos)
        << log;
    SetLogDirectory(nullptr);
}

TEST(DaeDocument, DamagedDocumentsFailAndSayWhy)
{
    // This whole triangle geometry is reused by every case, so a failure elsewhere can be checked
    // against the one mesh it still yields.
    const std::string good = TriangleGeometry("tri", "tri-pos");
    // Cut inside the animation library that follows a whole geometry.
    const std::string whole =
        DaeDocumentText("<library_geometries>" + good + "</library_geometries>" +
                        "<library_animations><animation id=\"a\"></animation>"
                        "</library_animations>");
    struct Case
    {
        const char* name;
        std::string text;
        // A document that does not parse leaves the state to the loader.
        int32_t state;
        size_t meshes;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"cut.dae",
         whole.substr(0, whole.find("<library_animations>") + 30),
         TAsset::kNotLoaded,
         0,
         {"ERROR: Collada File cut.dae does not parse: "}},
        // Its vertices would all sit at the origin; the whole geometry beside it still loads.
        {"lost.dae",
         DaeDocumentText("<library_geometries>" + good + TriangleGeometry("lost", "nowhere") +
                         "</library_geometries>"),
         TAsset::kFailed,
         1,
         {"ERROR: Collada geometry lost: its POSITION input names no known source \"nowhere\"; "
          "the geometry is left out.",
          "ERROR: Collada File lost.dae could not be read whole; it keeps what was built and its "
          "load fails."}},
        {"names.dae",
         DaeDocumentText("<library_geometries>" +
                         TriangleGeometry("tri", "tri-pos",
                                          "<source id=\"joints\"><Name_array id=\"joints-names\" "
                                          "count=\"3\">hip knee</Name_array></source>") +
                         "</library_geometries>"),
         TAsset::kFailed,
         1,
         {"ERROR: Collada Name_array joints-names holds 2 names where its count says 3.",
          "ERROR: Collada File names.dae could not be read whole; it keeps what was built and "
          "its load fails."}},
    };
    for (const Case& c : cases)
    {
        // A capture per case keeps each case's expected lines from matching text logged by an
        // earlier case.
        TLogCapture log;
        RegisterMemoryFile(c.name, c.text.data(), static_cast<int>(c.text.size()));
        TDaeFile file(c.name);
        EXPECT_FALSE(file.Load()) << c.name;
        RegisterMemoryFile(c.name, nullptr, 0);
        EXPECT_EQ(file.GetLoadState(), c.state) << c.name;
        EXPECT_EQ(file.GetMeshes().Size(), c.meshes) << c.name;
        const std::string lines = log.Texts();
        // Every listed line must appear somewhere in the captured text, in any order; on failure
        // the whole capture is printed.
        for (const std::string& line : c.logged)
            EXPECT_NE(lines.find(line), std::string::npos) << c.name << ": " << line << "\n"
                                                           << lines;
    }
}
