// Writes the Ogg Vorbis fixtures of the sound tests into the folder given as the only argument:
//   tone.ogg     1.5 s, 44,100 Hz stereo, 440 Hz sine at half scale
//   silence.ogg  1 s, 44,100 Hz stereo, all zeros
//   short.ogg    0.1 s, 44,100 Hz stereo, 880 Hz sine at half scale
//   long.ogg     8 s, 22,050 Hz mono, 1000 Hz sine at half scale (streams over several halves)
//   corrupt.ogg  long.ogg with bytes in the middle of its audio overwritten (decodes with a hole)
//   garbage.ogg  text that is no Ogg stream at all
//   empty.ogg    zero bytes
//   chained.ogg           two links of 0.5 s, 44,100 Hz stereo (440 Hz, then 880 Hz)
//   chained-rate.ogg      0.5 s at 44,100 Hz stereo, then 0.5 s at 22,050 Hz stereo
//   chained-channels.ogg  0.5 s at 44,100 Hz stereo, then 0.5 s at 44,100 Hz mono
//   three-channels.ogg    0.5 s, 44,100 Hz, 3 channels;  eight-channels.ogg the same with 8
// The encoder's serial numbers are fixed, so every build writes the same bytes.
#include "tools/shared/OggVorbisWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

struct Clip
{
    const char* name;
    int rate;
    int channels;
    double seconds;
    double frequency; // 0: silence
    int serial = 20261216;
};

bool WriteAll(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// headerBytes: where the audio pages begin.
std::vector<unsigned char> Encode(const Clip& clip, size_t* headerBytes)
{
    const long frames = static_cast<long>(clip.seconds * clip.rate + 0.5);
    const double pi = 3.14159265358979323846;
    std::vector<float> samples(size_t(frames) * size_t(clip.channels));
    for (long i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / clip.rate;
        const float value = clip.frequency > 0
                                ? static_cast<float>(0.5 * std::sin(2 * pi * clip.frequency * t))
                                : 0.0f;
        for (int c = 0; c < clip.channels; ++c)
            samples[size_t(i) * size_t(clip.channels) + size_t(c)] = value;
    }
    return cvtools::EncodeOggVorbis(samples, clip.rate, clip.channels, 0.6f, clip.serial,
                                    headerBytes);
}

// Files written by other programs: a chain is complete Ogg streams one after the other, each
// with its own serial number and headers.
bool WriteChainsAndChannels(const std::string& folder)
{
    struct Chain
    {
        const char* name;
        std::vector<Clip> links;
    };
    const Chain chains[] = {
        {"chained.ogg", {{"", 44100, 2, 0.5, 440.0, 1}, {"", 44100, 2, 0.5, 880.0, 2}}},
        {"chained-rate.ogg", {{"", 44100, 2, 0.5, 440.0, 1}, {"", 22050, 2, 0.5, 440.0, 2}}},
        {"chained-channels.ogg", {{"", 44100, 2, 0.5, 440.0, 1}, {"", 44100, 1, 0.5, 440.0, 2}}},
        {"three-channels.ogg", {{"", 44100, 3, 0.5, 440.0, 3}}},
        {"eight-channels.ogg", {{"", 44100, 8, 0.5, 440.0, 8}}},
    };
    for (const Chain& chain : chains)
    {
        std::vector<unsigned char> bytes;
        for (const Clip& link : chain.links)
        {
            const std::vector<unsigned char> encoded = Encode(link, nullptr);
            if (encoded.empty())
                return false;
            bytes.insert(bytes.end(), encoded.begin(), encoded.end());
        }
        if (!WriteAll(folder + "/" + chain.name, bytes))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: sound_fixtures <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Clip clips[] = {
        {"tone.ogg", 44100, 2, 1.5, 440.0},
        {"silence.ogg", 44100, 2, 1.0, 0.0},
        {"short.ogg", 44100, 2, 0.1, 880.0},
        {"long.ogg", 22050, 1, 8.0, 1000.0},
    };
    std::vector<unsigned char> longClip;
    size_t longHeaders = 0;
    for (const Clip& clip : clips)
    {
        size_t headerBytes = 0;
        std::vector<unsigned char> bytes = Encode(clip, &headerBytes);
        if (bytes.empty() || !WriteAll(folder + "/" + clip.name, bytes))
        {
            std::fprintf(stderr, "sound_fixtures: cannot write %s\n", clip.name);
            return 1;
        }
        if (std::string(clip.name) == "long.ogg")
        {
            longClip = bytes;
            longHeaders = headerBytes;
        }
    }

    // The headers and the first and last audio pages survive; 300 bytes in the middle of the
    // audio do not.
    std::vector<unsigned char> corrupt = longClip;
    const size_t from = longHeaders + (corrupt.size() - longHeaders) / 2;
    const size_t to = std::min(corrupt.size(), from + 300);
    unsigned state = 12345;
    for (size_t i = from; i < to; ++i)
    {
        state = state * 1103515245u + 12345u;
        corrupt[i] = static_cast<unsigned char>(state >> 16);
    }
    const std::string garbage = "This is no Ogg stream, only a text that ends in .ogg.\n";
    if (!WriteAll(folder + "/corrupt.ogg", corrupt) ||
        !WriteAll(folder + "/garbage.ogg",
                  std::vector<unsigned char>(garbage.begin(), garbage.end())) ||
        !WriteAll(folder + "/empty.ogg", {}))
    {
        std::fprintf(stderr, "sound_fixtures: cannot write the damaged files\n");
        return 1;
    }
    if (!WriteChainsAndChannels(folder))
    {
        std::fprintf(stderr, "sound_fixtures: cannot write the chained files\n");
        return 1;
    }
    return 0;
}
