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
