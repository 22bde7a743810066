#pragma once

// The generated demo content as a test plays it on the OpenGL renderer fixture: a copy of the
// tree in the fixture's scratch folder, made the current folder and the game's file system
// (the player's files in "user" beside it), a clock the test advances, and the engine's
// windows with one dialog, under which a level's movie window plays on that clock.

#include "RendererTestSupport.h"

#include "core/files/FileSystem.h"
#include "core/platform/TClock.h"
#include "core/render/TextureServices.h"
#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TFontCache.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <cstdint>
#include <filesystem>

namespace demotest
{

class DemoContentTest : public TS50::rendertest::RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        ASSERT_FALSE(HasFatalFailure());
        TS50::TCvMiniVecDraw::Instance();
        mOldFolder = std::filesystem::current_path();
        const std::filesystem::path root(folder);
        std::filesystem::copy(CV_GAME_ASSETS_DIR, root / "assets",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(root / "user");
        std::filesystem::current_path(root);
        TS50::SetDataFolders((root / "user").c_str(), "", "");
        TS50::ClearFileIndex();
        TS50::LoadFileExclusionList("-*", true);
        TS50::InitFileSystem();
        TS50::RegisterTextureServices();

        Now() = 1000;
        TS50::TClock::SetTimeSource([] { return Now(); });
        mEngineWindows = new TS50::TWindowManager();
        auto* screen = new TS50::TScreen();
        mEngineWindows->SetScreen(screen);
        screen->SetSize(kWidth, kHeight);
        mDialog = new TS50::TModalWindow();
        mDialog->SetSize(kWidth, kHeight);
        mEngineWindows->PushModal(mDialog);
    }
    void TearDown() override
    {
        delete mEngineWindows;
        mEngineWindows = nullptr;
        TS50::TClock::SetTimeSource(nullptr);
        TS50::kxCPlatformCV::ClearFontCache();
        TS50::TFontCache::Instance().Clear();
        TS50::TCvMiniVecDraw::DestroyInstance();
        TS50::ClearFileIndex();
        TS50::SetDataFolders("", "", "");
        std::filesystem::current_path(mOldFolder);
        RendererTest::TearDown();
    }

    // The clock moves on, and the dialog's timers (a playing movie's) run.
    void Advance(uint32_t ms)
    {
        Now() += ms;
        mDialog->RunTasks(0);
    }

    static uint32_t& Now()
    {
        static uint32_t now = 0;
        return now;
    }

private:
    std::filesystem::path mOldFolder;
    TS50::TWindowManager* mEngineWindows = nullptr;
    TS50::TModalWindow* mDialog = nullptr;
};

} // namespace demotest
