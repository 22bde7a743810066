#include "EngineTestSupport.h"

#include "core/platform/Log.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/device/TDxState.h"
#include "os/gfx/GfxSystem.h"

#include <cstring>
#include <fstream>
#include <sstream>

using namespace TS50;

namespace
{

// The fixture needs a working graphics system: SetUp stops the test with a fatal failure if none
// can be made or its capabilities cannot be read.
class DeviceAcceptanceTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Set before any device question, so that every line written by this test lands in mRoot's
        // log and Log() sees only this test's lines.
        SetLogDirectory(mRoot.c_str());
        GfxSystem* system = DxGetOrCreateD3D();
        ASSERT_NE(system, nullptr);
        // mCaps holds the capabilities of adapter 0 as a hardware device; each test changes a copy
        // of them, so refusals come only from the field it clears.
        ASSERT_TRUE(GfxSucceeded(system->GetDeviceCaps(0, GfxDeviceType::Hal, mCaps)));
    }
    // The adapter format is always X8R8G8B8; only the back-buffer format varies between calls.
    bool Accept(const GfxCaps& caps, GfxFormat backBuffer = GfxFormat::X8R8G8B8)
    {
        return TPlatformData::OnDeviceAcceptable(&caps, GfxFormat::X8R8G8B8, backBuffer, true,
                                                 nullptr);
    }
    // Reads the whole log each time, so counts include every line written since SetUp.
    std::string Log()
    {
        std::ifstream in(GetLogPath().CStr());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    GfxCaps mCaps;
};

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    // The search restarts one character past each match, so overlapping occurrences are counted
    // too; for "aaa" and "aa" the count is 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

} // namespace

TEST_F(DeviceAcceptanceTest, RefusalsAndTheirLogLines)
{
    // The unchanged capabilities must pass, or every refusal below would prove nothing.
    EXPECT_TRUE(Accept(mCaps));
    // Only one back-buffer format is taken (how far the other checks get depends on the
    // graphics system).
    EXPECT_FALSE(Accept(mCaps, GfxFormat::A8R8G8B8));
    EXPECT_FALSE(Accept(mCaps, GfxFormat::R5G6B5));

    GfxCaps noAlphaTest = mCaps;
    // Only the greater-or-equal comparison bit is cleared, which alone makes the device
    // unacceptable.
    noAlphaTest.alphaCmpCaps &= ~GFX_PCMPCAPS_GREATEREQUAL;
    EXPECT_FALSE(Accept(noAlphaTest));
    // Exactly one refusal line for one refused question.
    EXPECT_EQ(Count(Log(), "Device failed: No support for alpha test D3DCMP_GREATEREQUAL"), 1);
    // With the setting on, the missing alpha-test capability is no longer a reason to refuse.
    SetSetting("disablealphatest", "1");
    EXPECT_TRUE(Accept(noAlphaTest));

    GfxCaps noDynamic = mCaps;
    // Dynamic textures are checked after the alpha test setting above, which stays on for the rest
    // of the test.
    noDynamic.caps2 &= ~GFX_CAPS2_DYNAMICTEXTURES;
    EXPECT_FALSE(Accept(noDynamic));
    EXPECT_EQ(Count(Log(), "Device failed: No support for dynamic textures."), 1);
}

TEST_F(DeviceAcceptanceTest, ShaderVersionsWhenShadersAreNeeded)
{
    // Shader versions are checked only with this setting on.
    SetSetting("needshaders", "1");
    GfxCaps caps = mCaps;
    caps.pixelShaderVersion = GfxPixelShaderVersion(2, 0);
    caps.vertexShaderVersion = GfxVertexShaderVersion(2, 0);
    EXPECT_TRUE(Accept(caps));
    // Asking twice with the same versions tests that the version line is not written again.
    EXPECT_TRUE(Accept(caps));
    caps.pixelShaderVersion = GfxPixelShaderVersion(1, 1);
    // A 1.1 pixel shader falls below the 1.4 the refusal line names, so it is refused.
    EXPECT_FALSE(Accept(caps));
    std::string log = Log();
    EXPECT_EQ(Count(log, "Device failed: No support for pixel shader 1.4."), 1);
    // The version line comes once per change, not once per question.
    EXPECT_LE(Count(log, "Pixel Shader Version: ffff0200"), 1);
    EXPECT_EQ(Count(log, "Pixel Shader Version: ffff0101"), 1);
}

TEST_F(DeviceAcceptanceTest, TheHardwareReportListsTheCapabilitiesAndTheReportFile)
{
    // "collectspecs" writes the report file into the folder it names.
    TPlatformData* platform = TPlatformData::Create("--multiple", 1, true);
    // The setting's value is the folder the report is written into; the platform data is deleted
    // at once because only the report file is wanted.
    platform->OnSettingChanged("collectspecs", mRoot.c_str());
    delete platform;
    // Static, so the captureless lambda installed as the file reader below can reach the path.
    static std::string reportPath;
    reportPath = mRoot + "/dxdiag.xml";
    ASSERT_TRUE(std::filesystem::exists(reportPath));
    // A folder that cannot take the report gets none, with a log line.
    EXPECT_FALSE(WriteHardwareReport(TString((mRoot + "/missing").c_str())));
    // The write does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/missing"));
    EXPECT_EQ(Count(Log(), "Hardware report: cannot write " + mRoot + "/missing/dxdiag.xml"), 1);
    EngineServices().files.readFile = [](TString name, std::string* out)
    {
        // Only the report's name in the user folder is answered; every other read fails.
        if (!(name == "user:dxdiag.xml"))
            return false;
        std::ifstream in(reportPath);
        std::stringstream text;
        text << in.rdbuf();
        *out = text.str();
        return true;
    };

    // BuildSpecsReport combines the live capabilities with the report file read through the reader
    // above, so both the system tags and the capability tags must be present.
    TString report = BuildSpecsReport();
    EXPECT_NE(std::strstr(report.CStr(), "<OperatingSystem>"), nullptr) << report.CStr();
    EXPECT_NE(std::strstr(report.CStr(), "<CardName>"), nullptr) << report.CStr();
    EXPECT_NE(std::strstr(report.CStr(), "<specs>"), nullptr);
    EXPECT_NE(std::strstr(report.CStr(), "<MaxTextureSize>"), nullptr);
    EXPECT_NE(std::strstr(report.CStr(), "<FVFCaps>"), nullptr);
    // Absent because this test's fixture made a working graphics system.
    EXPECT_EQ(std::strstr(report.CStr(), "NoDX9"), nullptr);
}
