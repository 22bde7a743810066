#pragma once

// The open-file handle of the engine. A TFile owns one file object (disk file, pack entry,
// memory file or growable "buffer:"), chosen by what its virtual name resolves to.

#include "core/files/TFileData.h"

#include <memory>
#include <string>

namespace TS50
{

class TFile
{
public:
    TFile() = default;
    ~TFile() = default;
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Opens a virtual name in one of the modes kFileRead..kFileUpdate. On failure the handle
    // stays closed.
    bool Open(TString name, int mode);
    void Close();
    bool IsOpen() const { return mData != nullptr; }

    // Each of these does nothing on a closed handle and returns the value in brackets.
    int Read(void* buffer, int count);      // (0)
    int Write(const void* data, int count); // (0)
    void Seek(int offset, int origin);
    int Tell();    // (-1)
    int GetSize(); // (0)
    bool IsEof();  // (true)
    void Unget();
    const char* GetBuffer(); // (null)
    // True when every byte written so far reached the file (a full disk shows here, since
    // small writes are buffered).
    bool Flush(); // (false)
    // Flush, then waits until a disk file's bytes are on the storage device.
    bool Sync(); // (false)

private:
    std::unique_ptr<TFileData> mData;
};

// The handle form used by codecs, fonts, script loading and downloads.
TFile* FileOpen(TString name, int mode); // null when the open failed
TFile* FileOpen(const char* name, int mode);
void FileClose(TFile* file); // null is allowed
// The whole content of a file; false when it cannot be opened or read, or is larger than
// kMaxWholeFileBytes (no file read whole is that large).
constexpr int kMaxWholeFileBytes = 16 * 1024 * 1024;
bool FileReadWhole(TString name, std::string* out);
int FileRead(TFile* file, void* buffer, int count);
int FileWrite(TFile* file, const void* data, int count);
void FileSeek(TFile* file, int offset, int origin);
int FileTell(TFile* file);
bool FileEof(TFile* file);
void FileUngetC(TFile* file);
// The next byte (0 to 255), or -1 at the end or when nothing could be read.
int FileGetC(TFile* file);
// True when the handle holds no open file.
bool FileError(TFile* file);

} // namespace TS50
