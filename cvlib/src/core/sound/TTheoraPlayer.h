#pragma once

// Reads an Ogg Theora movie through the engine's file layer and decodes it one picture per
// call. Only the first Theora stream of the file is played; other streams (a soundtrack
// multiplexed in) are skipped, since a movie's sound is a file of its own.

#include "core/platform/TString.h"
#include "core/sound/YuvPicture.h"

#include <memory>

namespace TS50
{

// What the stream's headers announce, checked against the player's limits.
struct TMovieFormat
{
    int frameWidth = 0; // the encoded frame, a multiple of 16
    int frameHeight = 0;
    TPictureRect picture;
    int fpsNumerator = 0;
    int fpsDenominator = 0;
    int chromaFormat = kChroma420;
};

class TTheoraPlayer
{
public:
    // The file is read in chunks of this many bytes, only when the stream runs out of packets.
    // A frame may take several.
    static constexpr int kReadChunkBytes = 131072;
    // No movie frame is larger on either side; a header asking for more is refused before the
    // decoder allocates anything.
    static constexpr int kMaxFrameSide = 4096;

    TTheoraPlayer();
    ~TTheoraPlayer();
    TTheoraPlayer(const TTheoraPlayer&) = delete;
    TTheoraPlayer& operator=(const TTheoraPlayer&) = delete;

    // Opens a movie and reads its headers; returns the frames per second, 0 when the file is
    // missing, holds no Theora stream, has a bad header or ends inside the headers.
    float Open(TString path);
    // Decodes the next frame, reading as many chunks as its packet needs. Returns the current
    // picture: no Y plane while nothing has been decoded yet (a damaged first frame), the
    // previous picture again for a frame that does not decode, and a Y stride of 0 once the
    // file has run out (the end marker).
    const TYuvPicture& NextFrame();
    // Clears the Ogg and Theora states and closes the file.
    void Close();

    const TMovieFormat& GetFormat() const { return mFormat; }

private:
    struct TState;

    int ReadChunk();
    bool DecodeNextPacket();
    void FeedPages();
    bool FindTheoraStream();
    bool ReadRemainingHeaders();
    bool CheckFormat();

    std::unique_ptr<TState> mState;
    TMovieFormat mFormat;
    TYuvPicture mPicture;
};

} // namespace TS50
