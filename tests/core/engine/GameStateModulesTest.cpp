#include "tests/core/engine/EngineTestSupport.h"

#include "core/platform/EngineMain.h"
#include "core/platform/TGameState.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace TS50;

namespace
{

struct TSeen
{
    std::string who;
    std::string systemMode;
    bool mutedByHost = false;
};
TSeen gSeen;

bool IgnoreEvent(const TPlatformEvent*)
{
    return true;
}
void NoUpdate(float) {}
void NoShutdown() {}

// The game's start as a module and the portal see it: a key the first module claims, a key
// both see, a read each module adds to, and the host asking for silence.
bool PlayAtInit(const char*)
{
    TGameState* state = TGameState::Instance();
    state->SetState("claimed", "1");
    state->SetState("plain", "2");
    gSeen.who = state->GetState("who").CStr();
    gSeen.systemMode = state->GetState("systemmode").CStr();
    bool handled = false;
    TPlatform::Instance()->GetPlatformData()->HandleWindowMessage(nullptr, WM_USER, 2, 0, &handled);
    gSeen.mutedByHost = state->QueryMuteGame();
    return false;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(EngineTest, ModulesOfTheAssetFolderAreAskedInNameOrderAfterThePortal)
{
    const std::string assets = mRoot + "/program/assets/";
    const std::string modules = CV_TEST_MODULES_DIR;
    std::filesystem::copy_file(modules + "/alpha.cvmod", assets + "alpha.cvmod");
    std::filesystem::copy_file(modules + "/beta.cvmod", assets + "beta.cvmod.bak");
    std::filesystem::copy_file(modules + "/alpha.cvmod", assets + "quillmark.cvmod");
    std::filesystem::copy_file(modules + "/nodestroy.cvmod", assets + "broken.cvmod");
    IndexNames()[""] = {"alpha.cvmod", "beta.cvmod.bak", "broken.cvmod", "quillmark.cvmod"};
    const std::string calls = mRoot + "/calls.txt";
    setenv("CV_MODULE_LOG", calls.c_str(), 1);
    gSeen = TSeen();

    EngineMain("-orv --multiple", 1, PlayAtInit, IgnoreEvent, nullptr, NoUpdate, NoShutdown, true);
    unsetenv("CV_MODULE_LOG");

    const std::string seen = ReadText(calls);
    // Only the two good modules were made ("quillmark.cvmod" is the metrics module's name).
    EXPECT_EQ(seen.rfind("alpha create", 0), 0u) << seen;
    EXPECT_EQ(seen.find("alpha create", 1), std::string::npos) << seen;
    EXPECT_NE(seen.find("beta create"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("nodestroy"), std::string::npos) << seen;
    EXPECT_NE(seen.find("alpha set claimed=1"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("beta set claimed"), std::string::npos) << seen;
    EXPECT_NE(seen.find("beta set plain=2"), std::string::npos) << seen;
    EXPECT_EQ(gSeen.who, "+alpha+beta");
    // The portal comes first and keeps the host's events to itself.
    EXPECT_EQ(gSeen.systemMode, "orv");
    EXPECT_TRUE(gSeen.mutedByHost);
    EXPECT_EQ(seen.find("windowmessage"), std::string::npos) << seen;
    // Both are released when the game state goes.
    EXPECT_NE(seen.find("alpha destroy"), std::string::npos) << seen;
    EXPECT_NE(seen.find("beta destroy"), std::string::npos) << seen;
    const std::string log = ReadText(mRoot + "/data/Corvantic/Tessaline Application/logfile.txt");
    EXPECT_NE(log.find("broken.cvmod lacks DestroyHandler; skipped"), std::string::npos) << log;
}
