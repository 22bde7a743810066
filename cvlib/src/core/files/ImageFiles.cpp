/*
 * Wraps an engine file handle as a TImageStream so that the PNG, JPEG and JPEG 2000 codecs read
 * and write by virtual file name. Each load clears the output pointer, opens the stream and
 * decodes. Each save opens, encodes and then flushes, so a write error still held in the buffer
 * fails the save. The stream closes its file when it leaves scope, after the codec has finished.
 */
#include "core/files/ImageFiles.h"

#include "core/files/TFile.h"
#include "core/files/TImageCodec.h"
#include "core/files/TImageStream.h"
#include "core/files/TJpeg2000Codec.h"
#include "core/files/TJpegCodec.h"
#include "core/files/TPngCodec.h"

#include <cstdlib>

namespace TS50
{

namespace
{

// An engine file handle seen as an image stream; closes the handle when done.
class TFileImageStream : public TImageStream
{
public:
    // An open failure is logged under the caller's name. IsOpen must be checked before any other
    // member, since they all use the handle directly.
    TFileImageStream(const TString& path, int mode, const char* who) : mFile(FileOpen(path, mode))
    {
        if (!mFile)
            TImageCodec::Log("%s: cannot open %s", who, path.CStr());
    }
    ~TFileImageStream() override { FileClose(mFile); }
    // Copying is disabled so that only one object closes the handle.
    TFileImageStream(const TFileImageStream&) = delete;
    TFileImageStream& operator=(const TFileImageStream&) = delete;

    bool IsOpen() const { return mFile != nullptr; }
    int Read(void* buffer, int count) override { return mFile->Read(buffer, count); }
    int Write(const void* data, int count) override { return mFile->Write(data, count); }
    void Seek(int offset, int origin) override { mFile->Seek(offset, origin); }
    int Tell() override { return mFile->Tell(); }
    int GetSize() override { return mFile->GetSize(); }
    // A write error can wait in the stdio buffer until the end: a save only counts once its
    // bytes have left it.
    bool Flush() { return mFile->Flush(); }

private:
    TFile* mFile;
};

} // namespace

bool LoadPngImage(const TString& path, uint32_t** pixels, int* width, int* height,
                  uint32_t* background, bool* hasAlpha)
{
    *pixels = nullptr;
    // The caller's pointer was cleared first, so a failed open leaves it null.
    TFileImageStream in(path, kFileRead, "LoadPngImage");
    return in.IsOpen() && TPngCodec::Decode(in, pixels, width, height, background, hasAlpha);
}

bool SavePngImage(const TString& path, const uint32_t* pixels, int width, int height, int stride)
{
    TFileImageStream out(path, kFileWrite, "SavePngImage");
    // Flush runs only after a successful encode, because && stops at the first failure.
    return out.IsOpen() && TPngCodec::Encode(out, pixels, width, height, stride) && out.Flush();
}

bool LoadJpegImage(const TString& path, uint32_t** pixels, int* width, int* height)
{
    *pixels = nullptr;
    TFileImageStream in(path, kFileRead, "LoadJpegImage");
    return in.IsOpen() && TJpegCodec::Decode(in, pixels, width, height);
}

bool SaveJpegImage(const TString& path, float quality, int width, int height, int stride,
                   const uint32_t* pixels)
{
    TFileImageStream out(path, kFileWrite, "SaveJpegImage");
    return out.IsOpen() && TJpegCodec::Encode(out, quality, width, height, stride, pixels) &&
           out.Flush();
}

bool LoadJpeg2000Image(const TString& path, uint32_t** pixels, int* width, int* height,
                       bool* hasAlpha)
{
    *pixels = nullptr;
    TFileImageStream in(path, kFileRead, "LoadJpeg2000Image");
    return in.IsOpen() && TJpeg2000Codec::Decode(in, pixels, width, height, hasAlpha);
}

void FreePngImage(uint32_t* pixels)
{
    // PNG buffers go to std::free while both JPEG kinds use delete[], so each buffer must reach
    // its own function.
    std::free(pixels);
}

void FreeJpegImage(uint32_t* pixels)
{
    delete[] pixels;
}

void FreeJpeg2000Image(uint32_t* pixels)
{
    delete[] pixels;
}

} // namespace TS50
