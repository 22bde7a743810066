// Values shared by the audio device, its buffers and the engine's sound code.
//
// The layer is shaped after the streaming-buffer sound interface the engine was designed
// against. Result codes, status bits and the volume range keep that interface's numbers,
// because the engine's log lines print them and its volume table is written in them; every
// name here is our own.
#pragma once

#include <cstdint>

namespace TS50
{

using AudioResult = int32_t;

inline constexpr AudioResult AudioCode(uint32_t bits)
{
    return static_cast<AudioResult>(bits);
}

inline constexpr AudioResult AUDIO_OK = 0;
inline constexpr AudioResult AUDIO_E_INVALIDARG = AudioCode(0x80070057);
inline constexpr AudioResult AUDIO_E_OUTOFMEMORY = AudioCode(0x8007000E);
inline constexpr AudioResult AUDIOERR_INVALIDCALL = AudioCode(0x88780032);
inline constexpr AudioResult AUDIOERR_BADFORMAT = AudioCode(0x88780064);
inline constexpr AudioResult AUDIOERR_NODRIVER = AudioCode(0x88780078);
inline constexpr AudioResult AUDIOERR_BUFFERLOST = AudioCode(0x88780096);

inline constexpr bool AudioFailed(AudioResult result)
{
    return result < 0;
}

// Status bits of a buffer.
inline constexpr uint32_t kAudioStatusPlaying = 0x1;
inline constexpr uint32_t kAudioStatusBufferLost = 0x2;
inline constexpr uint32_t kAudioStatusLooping = 0x4;

// Buffer volume in hundredths of a decibel of attenuation: 0 is full level, -10000 silence.
inline constexpr int32_t kAudioVolumeMax = 0;
inline constexpr int32_t kAudioVolumeMin = -10000;

// What the device plays: 44,100 frames per second of 16-bit stereo.
inline constexpr int kAudioDeviceRate = 44100;
inline constexpr int kAudioDeviceChannels = 2;

// The PCM a buffer holds: 16-bit signed little-endian samples, channels interleaved.
struct AudioFormat
{
    int sampleRate = kAudioDeviceRate;
    int channels = kAudioDeviceChannels;

    int BlockAlign() const { return channels * 2; }
};

// Formats a buffer accepts; others are refused with AUDIOERR_BADFORMAT.
inline constexpr int kAudioMinRate = 1000;
inline constexpr int kAudioMaxRate = 192000;

} // namespace TS50
