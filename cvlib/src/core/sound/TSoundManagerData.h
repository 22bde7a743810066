#pragma once

// The sound output device of the sound manager. It is also published process-wide, so each
// voice finds it when it makes its buffer; without a device every voice plays silently on its
// clock.

#include "os/audio/AudioDevice.h"

#include <memory>

namespace TS50
{

class TSoundManagerData
{
public:
    // Opens the device (44,100 Hz 16-bit stereo); a failure is logged and leaves none.
    TSoundManagerData();
    ~TSoundManagerData();
    TSoundManagerData(const TSoundManagerData&) = delete;
    TSoundManagerData& operator=(const TSoundManagerData&) = delete;

private:
    std::unique_ptr<AudioDevice> mDevice;
};

// The device, null when there is none. The main thread makes and destroys it; voices read it
// when they are made.
AudioDevice* GetDirectSound();

// Called when the main window is asked to close; nothing registers a handler here.
void NotifyCloseHandlers();

// The "DX Error" log line of a failed sound call.
void SoundErrorReport(AudioResult result, const char* file, int line);

} // namespace TS50
