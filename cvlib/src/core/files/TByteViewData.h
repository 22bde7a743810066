#pragma once

// Reading and seeking over bytes in memory, shared by memory files, pack entries and the
// growable "buffer:" file. Positions are unsigned: a step back from position 0 lands at the
// end.

#include "core/files/TFileData.h"

#include <cstddef>

namespace TS50
{

class TByteViewData : public TFileData
{
public:
    void Unget() override;
    void Seek(int offset, int origin) override;
    int GetSize() override;
    int Tell() override;
    int Read(void* buffer, int count) override;
    bool IsEof() override { return mEof; }

protected:
    const char* mBytes = nullptr;
    size_t mSize = 0;
    size_t mPosition = 0;
    bool mEof = false;
    int mMode = 0;
};

} // namespace TS50
