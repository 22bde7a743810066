// The hardware report on this machine (Xvfb, Mesa, the dummy audio driver): every element
// the engine reads is there with text, and outside text is escaped.
#include "os/gfx/GfxHardwareReport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace TS50
{
namespace
{

// Keeps the process's LANG, which the tests change.
struct ReportFixture : testing::Test
{
    std::optional<std::string> savedLang;

    void SetUp() override
    {
        if (const char* lang = std::getenv("LANG"))
            savedLang = lang;
    }
    void TearDown() override
    {
        if (savedLang)
            setenv("LANG", savedLang->c_str(), 1);
        else
            unsetenv("LANG");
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
    TiXmlDocument doc;
    doc.Parse(GfxBuildHardwareReport().c_str());
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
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
}

} // namespace
} // namespace TS50
