#include "ColladaTestSupport.h"
#include "TempFolder.h"
#include "core/files/TMemoryFile.h"
#include "core/model3d/collada/DaeDocument.h"
#include "core/platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace TS50;

namespace
{

std::string ReadLog()
{
    std::ifstream in(GetLogPath().CStr());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(DaeDocument, BadFilesAreLoggedAndGiveNoRoot)
{
    TTempFolder folder;
    SetLogDirectory(folder.Path().c_str());
    struct Case
    {
        const char* name;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"garbage.dae", "not xml <<<", "ERROR: Collada File garbage.dae has no root element."},
        {"empty.dae", "", "ERROR: Collada File empty.dae has no root element."},
        {"scene.dae", "<scene/>", "ERROR: Collada File scene.dae missing 'COLLADA' element."},
    };
    for (const Case& c : cases)
    {
        RegisterMemoryFile(c.name, c.text.empty() ? "" : c.text.data(),
                           static_cast<int>(c.text.size()));
        TXmlDocument document;
        EXPECT_EQ(LoadDaeDocument(c.name, &document), nullptr) << c.name;
        EXPECT_NE(ReadLog().find(c.logged), std::string::npos) << c.name;
        RegisterMemoryFile(c.name, nullptr, 0);
    }
    // A file that does not open is no error of the document's.
    const std::string before = ReadLog();
    TXmlDocument document;
    EXPECT_EQ(LoadDaeDocument("nowhere/missing.dae", &document), nullptr);
    EXPECT_EQ(ReadLog(), before);

    const std::string good = DaeDocumentText("");
    RegisterMemoryFile("good.dae", good.data(), static_cast<int>(good.size()));
    const TiXmlElement* root = LoadDaeDocument("good.dae", &document);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "COLLADA");
    RegisterMemoryFile("good.dae", nullptr, 0);
    SetLogDirectory(nullptr);
}

TEST(DaeDocument, BaseNamesDropOptionsItemsAndExtensions)
{
    struct Case
    {
        const char* fileName;
        const char* baseName;
    };
    const Case cases[] = {
        {"models/ship.dae", "models/ship"}, {"scene.k3d?lod=1", "scene"},
        {"boat.dae<hull>", "boat"},         {"chair.DAE", "chair.DAE"},
        {"a.k3d.dae", "a"},                 {"a.dae.k3d", "a.dae"},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaeBaseName(c.fileName), c.baseName) << c.fileName;
}

TEST(DaeDocument, AFileLoadRunsEveryPass)
{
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
    const TDaeLoad load = LoadDaeFile("models/tri.dae");
    RegisterMemoryFile("models/tri.dae", nullptr, 0);
    EXPECT_TRUE(load.read);
    EXPECT_TRUE(load.ok);
    EXPECT_EQ(load.meshes.size(), 1u);
    EXPECT_EQ(load.animations.size(), 1u);

    // A source naming no array fails the load but keeps what was built.
    const std::string broken = text.substr(0, text.find("</COLLADA>")) +
                               "<library_animations><animation><source id=\"x\">"
                               "<technique_common><accessor source=\"#none\" count=\"1\"/>"
                               "</technique_common></source></animation></library_animations>"
                               "</COLLADA>";
    RegisterMemoryFile("bad.dae", broken.data(), static_cast<int>(broken.size()));
    const TDaeLoad bad = LoadDaeFile("bad.dae");
    RegisterMemoryFile("bad.dae", nullptr, 0);
    EXPECT_TRUE(bad.read);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.meshes.size(), 1u);
    EXPECT_FALSE(LoadDaeFile("nowhere.dae").read);
}
