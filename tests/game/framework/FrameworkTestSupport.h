#pragma once

// A scratch working folder for the framework tests: an "assets" tree, a user folder behind
// "user:" and a log folder, with the process-wide file index rebuilt over them. And the effect
// task on a hand-set clock.

#include "core/files/FileSystem.h"
#include "core/platform/Log.h"
#include "core/platform/TClock.h"
#include "game/framework/TFxSpriteAnimTask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace frameworktest
{

// Usable beside another fixture (the renderer's): Make in its SetUp, Remove in its TearDown.
class ScratchFolder
{
public:
    void Make()
    {
        mOldFolder = std::filesystem::current_path();
        char pattern[] = "/tmp/cvframework.XXXXXX";
        mRoot = mkdtemp(pattern);
        for (const char* folder : {"assets", "user", "log"})
            std::filesystem::create_directories(mRoot / folder);
        std::filesystem::current_path(mRoot);
        TS50::SetDataFolders((mRoot / "user").c_str(), "", "");
        TS50::ClearFileIndex();
        TS50::LoadFileExclusionList("-*", true);
        TS50::SetLogDirectory((mRoot / "log").c_str());
    }
    void Remove()
    {
        TS50::SetLogDirectory(nullptr);
        TS50::ClearFileIndex();
        TS50::SetDataFolders("", "", "");
        std::filesystem::current_path(mOldFolder);
        std::error_code error;
        std::filesystem::permissions(mRoot / "user", std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(mRoot, error);
    }
    // Rebuilds the index from the disk, as a start of the game would.
    void Index() { TS50::InitFileSystem(); }

    void Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream file(mRoot / relative, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string LogText() const { return Read("log/logfile.txt"); }

    std::filesystem::path mRoot;
    std::filesystem::path mOldFolder;
};

// The effect task on a clock that reads a hand-set time: a test moves the time and runs the
// task itself, so that steps never depend on the machine's speed.
class HandClockedFxTask
{
public:
    HandClockedFxTask()
    {
        sNow = 1000;
        TS50::TClock::SetTimeSource(HandTime);
        task = std::make_unique<TS50::TFxSpriteAnimTask>();
        clock = TS50::TClock::Create();
        clock->Resume();
        task->SetClock(clock);
        // An empty first run takes its start.
        task->Animate();
    }
    ~HandClockedFxTask()
    {
        task.reset();
        TS50::TClock::SetTimeSource(nullptr);
    }
    // Moves the time on and runs the task once; false when the task has ended.
    bool Advance(uint32_t ms)
    {
        sNow += ms;
        return task->Animate();
    }

    std::shared_ptr<TS50::TClock> clock;
    std::unique_ptr<TS50::TFxSpriteAnimTask> task;

private:
    static uint32_t HandTime() { return sNow; }
    static inline uint32_t sNow = 1000;
};

// While it lives, the calling thread loses the rights that let root read and write files and
// folders whose modes forbid it, so the test sees what a player sees.
class ScopedNoPermissionOverride
{
public:
    ScopedNoPermissionOverride()
    {
        if (syscall(SYS_capget, &mHeader, mSaved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, mSaved, sizeof reduced);
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        mChanged = syscall(SYS_capset, &mHeader, reduced) == 0;
    }
    ~ScopedNoPermissionOverride()
    {
        if (mChanged)
            syscall(SYS_capset, &mHeader, mSaved);
    }

private:
    __user_cap_header_struct mHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mSaved[2]{};
    bool mChanged = false;
};

class FolderTest : public testing::Test, public ScratchFolder
{
protected:
    void SetUp() override { Make(); }
    void TearDown() override { Remove(); }
};

} // namespace frameworktest
