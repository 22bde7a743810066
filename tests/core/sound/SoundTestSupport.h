// Sound tests run the engine's sound code over the manual audio back end: no sound thread, a
// hand-set clock, and the mixer advanced by hand, so every refill happens where the test says.
#pragma once

#include "tests/support/TempFolder.h"

#include "core/files/FileSystem.h"
#include "core/files/TAssetManager.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TClock.h"
#include "core/sound/TSound.h"
#include "core/sound/TSoundDataSource.h"
#include "core/sound/TSoundInstanceData.h"
#include "core/sound/TSoundManager.h"
#include "core/sound/TSoundManagerData.h"
#include "os/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace soundtest
{

inline uint32_t& Now()
{
    static uint32_t now = 0;
    return now;
}

// PCM whose frame i holds Value(i) in every channel: never 0, so silence shows.
class PatternSource : public TS50::TSoundDataSource
{
public:
    PatternSource(unsigned frames, int channels, int rate)
        : mFrames(frames), mChannels(channels), mRate(rate)
    {
    }
    static int16_t Value(unsigned frame) { return static_cast<int16_t>(frame % 30000 + 1); }

    int Read(void* buffer, unsigned bytePosition, unsigned count) override
    {
        ++reads;
        const uint64_t size = GetSize();
        if (bytePosition >= size)
            return 0;
        if (bytePosition + static_cast<uint64_t>(count) > size)
            count = static_cast<unsigned>(size - bytePosition);
        int16_t* out = static_cast<int16_t*>(buffer);
        for (unsigned i = 0; i < count / 2; ++i)
            out[i] = Value((bytePosition / 2 + i) / mChannels);
        return static_cast<int>(count);
    }
    uint64_t GetSize() override { return static_cast<uint64_t>(mFrames) * mChannels * 2; }
    int GetSampleRate() override { return mRate; }
    int GetChannels() override { return mChannels; }
    float GetLength() override { return static_cast<float>(mFrames) / mRate; }

    int reads = 0;

private:
    unsigned mFrames;
    int mChannels;
    int mRate;
};

class SoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Now() = 0;
        TS50::TClock::SetTimeSource([] { return Now(); });
        TS50::AudioDevice::SetBackEnd(TS50::AudioDevice::BackEnd::Manual);
        mLogFolder = std::string(CV_TEST_BINARY_DIR) + "/log-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(mLogFolder);
        TS50::SetLogDirectory(mLogFolder.c_str());
        mManager = std::make_unique<TS50::TSoundManager>(false);
        mDevice = TS50::GetDirectSound();
        ASSERT_TRUE(mDevice);
    }
    void TearDown() override
    {
        mManager.reset();
        TS50::AudioDevice::SetBackEnd(TS50::AudioDevice::BackEnd::Sdl);
        TS50::TClock::SetTimeSource(nullptr);
        TS50::SetLogDirectory(nullptr);
        TS50::gSettings.clear();
        std::filesystem::remove_all(mLogFolder);
    }

    // Mixes device frames; the mixed output is kept in mOut.
    void Mix(int frames)
    {
        mOut.assign(static_cast<size_t>(frames) * 2, 0);
        mDevice->MixManual(mOut.data(), frames);
    }
    // The time passes and the output plays meanwhile; then one sound-thread pass.
    void Advance(uint32_t milliseconds)
    {
        Now() += milliseconds;
        Mix(static_cast<int>(milliseconds * 44100ull / 1000));
        mManager->Update();
    }
    std::string LogText() const
    {
        std::ifstream in(TS50::GetLogPath().CStr());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<TS50::TSoundManager> mManager;
    TS50::AudioDevice* mDevice = nullptr;
    std::vector<int16_t> mOut;
    std::string mLogFolder;
};

// A scratch working folder whose "assets/sfx" holds copies of the sound fixtures, with the file
// index, an asset manager and the Ogg format set up over it, so sounds are found by asset name.
class SoundFolderTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        mOldFolder = std::filesystem::current_path();
        mScratch.emplace();
        mRoot = mScratch->Path();
        std::filesystem::create_directories(mRoot / "assets/sfx");
        for (const char* name : {"tone.ogg", "short.ogg", "long.ogg", "garbage.ogg"})
            std::filesystem::copy_file(std::filesystem::path(CV_SOUND_FIXTURES_DIR) / name,
                                       mRoot / "assets/sfx" / name);
        AddFiles();
        std::filesystem::current_path(mRoot);
        TS50::SetDataFolders("", "", "");
        TS50::ClearFileIndex();
        TS50::InitFileSystem();
        mAssets = new TS50::TAssetManager();
        TS50::RegisterOggSoundFormat();
        TS50::RegisterSoundAssetKinds();
    }
    void TearDown() override
    {
        mManager.reset();
        delete mAssets;
        TS50::TAssetManager::UnregisterAssetKind("ogg");
        TS50::TAssetManager::UnregisterAssetKind("spx");
        TS50::ClearFileIndex();
        std::filesystem::current_path(mOldFolder);
        mScratch.reset();
        SoundTest::TearDown();
    }
    // More files for the folder, before it is indexed.
    virtual void AddFiles() {}

    std::filesystem::path mOldFolder;
    std::optional<TTempFolder> mScratch;
    std::filesystem::path mRoot;
    TS50::TAssetManager* mAssets = nullptr;
};

} // namespace soundtest
