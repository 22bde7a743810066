// The Ogg data source as a sound's load meets it: arbitrary bytes opened as a file through the
// engine's file layer, streamed and from the copy in memory, read front to back, read again
// from the start, and decoded whole into memory.
#include "FuzzInput.h"

#include "core/sound/TOggDataSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

// Keeps one input quick: a header may claim hours of audio.
constexpr unsigned kMaxPcmBytes = 1u << 20;

void ReadThrough(TS50::TSoundDataSource& source)
{
    std::vector<uint8_t> pcm(16384);
    unsigned position = 0;
    while (position < kMaxPcmBytes)
    {
        const int got = source.Read(pcm.data(), position, static_cast<unsigned>(pcm.size()));
        if (got <= 0)
            break;
        position += static_cast<unsigned>(got);
    }
    source.Read(pcm.data(), 0, static_cast<unsigned>(pcm.size()));
    source.Read(pcm.data(), position / 2, static_cast<unsigned>(pcm.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TS50::TString name("fuzz.ogg");
    fuzz::TFuzzFile file(name.CStr(), data, size);
    for (bool streaming : {true, false})
    {
        TS50::TOggDataSource source;
        if (!source.Open(name, streaming))
            continue;
        ReadThrough(source);
        if (!streaming && source.GetSize() <= kMaxPcmBytes)
        {
            TS50::TMemDataSource memory(source);
            ReadThrough(memory);
        }
    }
    return 0;
}
