// The hardware report on this machine (Xvfb, Mesa, the dummy audio driver): every element
// the engine reads is there with text, outside text is escaped, and a failed write leaves
// nothing behind.
#include "os/gfx/GfxHardwareReport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace TS50
{
namespace
{

namespace fs = std::filesystem;

struct ReportFixture : testing::Test
{
    fs::path folder;
    std::optional<std::string> savedLang;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "hwreport-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        if (const char* lang = std::getenv("LANG"))
            savedLang = lang;
    }
    void TearDown() override
    {
        if (savedLang)
            setenv("LANG", savedLang->c_str(), 1);
        else
            unsetenv("LANG");
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    static std::vector<std::string> Names(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// The text of the element at the path, or null when the path is missing.
const char* TextAt(TiXmlDocument& doc, const std::vector<const char*>& path)
{
    TiXmlHandle h(&doc);
    for (const char* name : path)
        h = h.FirstChildElement(name);
    return h.ToElement() ? h.ToElement()->GetText() : nullptr;
}

void ExpectTextUnder(TiXmlDocument& doc, std::vector<const char*> parent,
                     std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        std::vector<const char*> path = parent;
        path.push_back(name);
        const char* text = TextAt(doc, path);
        ASSERT_NE(text, nullptr) << name;
        EXPECT_STRNE(text, "") << name;
    }
}

TEST_F(ReportFixture, EveryElementReadHasTextAndOutsideTextIsEscaped)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display";
    setenv("LANG", "xx_XX.UTF-8 <&>\"'\x01\x1b", 1);
    ASSERT_TRUE(GfxWriteHardwareReport(folder.string()));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"dxdiag.xml"});

    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile((folder / "dxdiag.xml").string().c_str())) << doc.ErrorDesc();
    ExpectTextUnder(doc, {"DxDiag", "SystemInformation"},
                    {"MachineName", "OperatingSystem", "Language", "PageFile", "Processor",
                     "Memory", "DirectXVersion"});
    ExpectTextUnder(doc, {"DxDiag", "DisplayDevices", "DisplayDevice"},
                    {"CardName", "Manufacturer", "ChipType", "DACType", "DeviceKey",
                     "DisplayMemory", "CurrentMode", "MonitorMaxRes", "DriverVersion", "DriverDate",
                     "DriverSize", "DDIVersion", "DeviceIdentifier", "VendorID", "DeviceID",
                     "RevisionID"});
    ExpectTextUnder(doc, {"DxDiag", "DirectSound", "SoundDevices", "SoundDevice"},
                    {"Description", "HardwareID", "DriverDate", "DriverSize", "DriverProvider",
                     "PrimaryBuffers"});
    EXPECT_STREQ(TextAt(doc, {"DxDiag", "SystemInformation", "Language"}), "xx_XX.UTF-8 <&>\"'");
    // Values this machine has are read, not left at the placeholder.
    EXPECT_STRNE(TextAt(doc, {"DxDiag", "DisplayDevices", "DisplayDevice", "CardName"}), "n/a");
    EXPECT_STRNE(TextAt(doc, {"DxDiag", "DisplayDevices", "DisplayDevice", "CurrentMode"}), "n/a");
    EXPECT_STRNE(
        TextAt(doc, {"DxDiag", "DirectSound", "SoundDevices", "SoundDevice", "Description"}),
        "n/a");

    // A second report replaces the first whole.
    setenv("LANG", "yy_YY", 1);
    ASSERT_TRUE(GfxWriteHardwareReport(folder.string()));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"dxdiag.xml"});
    TiXmlDocument again;
    ASSERT_TRUE(again.LoadFile((folder / "dxdiag.xml").string().c_str()));
    EXPECT_STREQ(TextAt(again, {"DxDiag", "SystemInformation", "Language"}), "yy_YY");
}

TEST_F(ReportFixture, FolderThatCannotTakeTheFileGivesFalseAndLeavesNothing)
{
    // No such folder.
    EXPECT_FALSE(GfxWriteHardwareReport((folder / "missing").string()));
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // The folder is a plain file.
    std::ofstream(folder / "plain") << "keep";
    EXPECT_FALSE(GfxWriteHardwareReport((folder / "plain").string()));
    // The report's name is taken by a folder: the finished file cannot be put in place and
    // its temporary copy is removed.
    fs::create_directories(folder / "sub" / "dxdiag.xml" / "inner");
    EXPECT_FALSE(GfxWriteHardwareReport((folder / "sub").string()));
    EXPECT_EQ(Names(folder / "sub"), std::vector<std::string>{"dxdiag.xml"});
    EXPECT_TRUE(fs::exists(folder / "sub" / "dxdiag.xml" / "inner"));
    EXPECT_FALSE(GfxWriteHardwareReport(""));
}

} // namespace
} // namespace TS50
