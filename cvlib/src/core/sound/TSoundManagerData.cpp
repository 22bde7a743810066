/*
 * Creates the audio device when the sound manager data is built and owns it, publishing a raw
 * pointer through an atomic global for GetDirectSound; destruction clears that global before
 * releasing the device.
 */
#include "core/sound/TSoundManagerData.h"

#include "core/platform/TPlatformData.h"

#include <atomic>

namespace TS50
{

namespace
{

std::atomic<AudioDevice*> gDevice{nullptr};

} // namespace

TSoundManagerData::TSoundManagerData()
{
    AudioResult result = AUDIO_OK;
    mDevice = AudioDevice::Create(&result);
    if (!mDevice)
    {
        SoundErrorReport(result, __FILE__, __LINE__);
        return;
    }
    gDevice.store(mDevice.get());
}

TSoundManagerData::~TSoundManagerData()
{
    // Cleared before the reset, so lookups from here on return null instead of a device about to
    // be freed.
    gDevice.store(nullptr);
    mDevice.reset();
}

AudioDevice* GetDirectSound()
{
    return gDevice.load();
}

void NotifyCloseHandlers() {}

void SoundErrorReport(AudioResult result, const char* file, int line)
{
    DxErrorReport(result, file, line);
}

} // namespace TS50
