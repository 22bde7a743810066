// GUI elements on the OpenGL renderer (their hit tests read the drawn alpha back): a scratch
// asset folder with opaque images, the window manager over a real scene, a string table that
// answers every label with itself, and a recording audio manager for the sounds the elements play.
#pragma once

#include "tests/support/TempFolder.h"
#include "tests/support/game/EchoStrings.h"
#include "tests/support/game/FrameworkSingletons.h"
#include "tests/support/game/RecordingAudio.h"

#include "tests/core/render/RendererTestSupport.h"

#include "core/files/FileSystem.h"
#include "core/files/ImageFiles.h"
#include "core/files/TAssetManager.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace frameworktest
{

class CountingAction : public TS50::fncButtonAction
{
public:
    void Run() override { ++runs; }
    int runs = 0;
};

class ElementTest : public TS50::rendertest::RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        // Animation files load through the asset manager, as in the game.
        mAssets.emplace();
        mOldFolder = std::filesystem::current_path();
        mScratch.emplace();
        mRoot = mScratch->Path();
        std::filesystem::create_directories(mRoot / "assets");
        std::filesystem::current_path(mRoot);
        TS50::SetDataFolders((mRoot / "user").c_str(), "", "");
        TS50::ClearFileIndex();
        TS50::LoadFileExclusionList("-*", true);
        TS50::InitFileSystem();
        mAudio.emplace();
        TS50::gStringTable = &mStrings;
        mSingletons.emplace();
        mSingletons->MakeWindowManager(TS50::kxCPlatformCV::CreateScene());
    }
    void TearDown() override
    {
        mSingletons.reset();
        mAudio.reset();
        TS50::kxCPlatformCV::ClearFontCache();
        TS50::ClearFileIndex();
        TS50::SetDataFolders("", "", "");
        mAssets.reset();
        std::filesystem::current_path(mOldFolder);
        mScratch.reset();
        RendererTest::TearDown();
    }

    // An image of one colour (opaque white unless asked) under assets/. A disk path must exist
    // to be opened, even for writing: the file is made empty first.
    void WriteImage(const std::string& name, int width, int height, uint32_t argb = 0xFFFFFFFFu)
    {
        const std::filesystem::path path = mRoot / "assets" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream{path};
        std::vector<uint32_t> pixels(size_t(width) * height, argb);
        ASSERT_TRUE(TS50::SavePngImage(TS50::TString(("::" + path.string()).c_str()), pixels.data(),
                                       width, height, width * 4));
    }
    void WriteText(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = mRoot / "assets" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Writes the layout and loads it on the root window; the step attaches it.
    TS50::kxCWindow* Load(const std::string& text, bool modal = false)
    {
        static int count = 0;
        const std::string name = "gui/layouts/test" + std::to_string(++count) + ".txt";
        WriteText(name, text);
        TS50::InitFileSystem();
        TS50::kxCWindow* window =
            TS50::gWindowManager->LoadLayout(name.c_str(), modal, TS50::gRootWindow);
        TS50::gWindowManager->UpdateWindows(0);
        return window;
    }
    template <class T> T* Find(const char* name)
    {
        return dynamic_cast<T*>(TS50::gWindowManager->FindWindow(name));
    }

    // The files of the sound effects played, in order.
    std::vector<std::string> SoundsPlayed() const
    {
        std::vector<std::string> files;
        for (const gametest::RecordingAudio::Played& sound : mAudio->played)
            files.push_back(sound.file);
        return files;
    }

    std::optional<TS50::TAssetManager> mAssets;
    std::optional<TTempFolder> mScratch;
    std::optional<gametest::RecordingAudio> mAudio;
    std::filesystem::path mRoot;
    std::filesystem::path mOldFolder;
    std::optional<gametest::FrameworkSingletons> mSingletons;
    gametest::EchoStrings mStrings;
};

} // namespace frameworktest
