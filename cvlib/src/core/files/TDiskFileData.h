#pragma once

// A file on disk, read and written through a C stdio stream.

#include "core/files/TFileData.h"

#include <cstdio>

namespace TS50
{

class TDiskFileData : public TFileData
{
public:
    ~TDiskFileData() override;
    bool Open(TString path, int mode) override;
    void Close() override;
    void Unget() override;
    void Seek(int offset, int origin) override;
    int GetSize() override;
    int Tell() override;
    int Read(void* buffer, int count) override;
    int Write(const void* data, int count) override;
    bool IsEof() override;
    bool Flush() override;
    bool Sync() override;

private:
    FILE* mStream = nullptr;
    int mLastByte = -1; // the last byte read, -1 when there is none to step back over
};

} // namespace TS50
