#pragma once

// The window system with its window script attached (no application root): a working folder
// with an indexed "assets" tree for dialog files, and the pump a frame would run (the script's
// task when it is due, then the manager's update), bounded by time.

#include "tests/core/ui/UiTestSupport.h"

#include "core/files/FileSystem.h"
#include "core/files/TAssetManager.h"
#include "core/script/TScriptCode.h"
#include "core/ui/TWindowScript.h"

#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace TS50
{

template <class TBase> class TWindowScriptFixture : public TUiFixture<TBase>
{
protected:
    void SetUp() override
    {
        TUiFixture<TBase>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        mOldFolder = std::filesystem::current_path();
        mFolder = this->mRoot + "/work";
        std::filesystem::create_directories(mFolder + "/assets");
        for (const char* sub : {"User", "Common", "Desktop"})
            std::filesystem::create_directories(mFolder + "/" + sub);
        std::filesystem::current_path(mFolder);
        SetDataFolders((mFolder + "/User").c_str(), (mFolder + "/Common").c_str(),
                       (mFolder + "/Desktop").c_str());
        LoadFileExclusionList("-*", true);
        Index();
        TScriptCode::ClearCache();
        mAssets = new TAssetManager();
        mScript = new TWindowScript();
        this->mManager->SetScript(mScript);
    }

    void TearDown() override
    {
        // The windows (and the Lua commands they hold) go before the Lua state.
        delete this->mManager;
        this->mManager = nullptr;
        delete mScript;
        delete mAssets;
        TScriptCode::ClearCache();
        ClearFileIndex();
        if (!mOldFolder.empty())
            std::filesystem::current_path(mOldFolder);
        TUiFixture<TBase>::TearDown();
    }

    // Writes a file under the asset tree and indexes the tree again.
    void WriteAsset(const std::string& relative, const std::string& bytes)
    {
        const std::filesystem::path path = mFolder + "/assets/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        Index();
    }

    static void Index()
    {
        ClearFileIndex();
        InitFileSystem();
    }

    lua_State* L() { return mScript->GetLuaState(); }

    // A global as Lua's tostring shows it ("nil" when unset).
    std::string Global(const char* name)
    {
        lua_State* L = mScript->GetLuaState();
        lua_getglobal(L, "tostring");
        lua_getglobal(L, name);
        lua_pcall(L, 1, 1, 0);
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    // Runs a chunk on the script's state as an engine call would (a chunk returning a
    // function starts it as the script's coroutine).
    void Run(const char* code) { mScript->DoLuaString(code); }

    // One frame's worth of window work.
    void Step()
    {
        if (mScript->Ready(0))
            mScript->DoTask();
        this->mManager->Update(0.0f);
    }

    // Steps until the condition holds; false after ten seconds.
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    bool StepUntilGlobal(const char* name, const std::string& value)
    {
        return StepUntil([&] { return Global(name) == value; });
    }

    std::string mFolder;
    std::filesystem::path mOldFolder;
    TAssetManager* mAssets = nullptr;
    TWindowScript* mScript = nullptr;
};

using WindowScriptTest = TWindowScriptFixture<::testing::Test>;

} // namespace TS50
