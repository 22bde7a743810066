#pragma once

// The file objects behind an open TFile. A loader never knows whether its bytes come from a
// disk file, a mapped pack entry or memory: every kind answers the same operations.

#include "core/platform/TString.h"

namespace TS50
{

// Open modes, used by every caller of the file layer.
enum : int
{
    kFileRead = 0,
    kFileWrite = 1, // create or truncate
    kFileAppend = 2,
    kFileUpdate = 3, // read and write; the file must exist
};

// Seek origins.
enum : int
{
    kSeekCurrent = 0,
    kSeekStart = 1,
    kSeekEnd = 2,
};

class TFileData
{
public:
    virtual ~TFileData() = default;
    virtual bool Open(TString name, int mode) = 0;
    virtual void Close() = 0;
    // Steps back over the last byte read.
    virtual void Unget() = 0;
    virtual void Seek(int offset, int origin) = 0;
    virtual int GetSize() = 0;
    virtual int Tell() = 0;
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* data, int count) = 0;
    virtual bool IsEof() = 0;
    // The bytes when the file lives in memory and may be handed out whole; null otherwise.
    virtual const char* GetBuffer() { return nullptr; }
    // Hands buffered bytes to their storage; false when they could not all be written. Files
    // in memory have nothing to hand on.
    virtual bool Flush() { return true; }
    // Flush, and for a disk file also waits until the bytes are on the storage device, so a
    // file about to replace another survives a crash or a power cut.
    virtual bool Sync() { return Flush(); }
};

} // namespace TS50
