#pragma once

// The growable read-write memory file behind the name "buffer:"; XML printing writes into it.
// The only file object that hands out its bytes (GetBuffer); they are not terminated.

#include "core/files/TByteViewData.h"

namespace TS50
{

class TStringFileData : public TByteViewData
{
public:
    ~TStringFileData() override;
    // The name is ignored; the file starts empty.
    bool Open(TString name, int mode) override;
    void Close() override;
    int Write(const void* data, int count) override;
    const char* GetBuffer() override { return mBuffer; }
    size_t GetCapacity() const { return mCapacity; }

private:
    char* mBuffer = nullptr;
    size_t mCapacity = 0;
};

} // namespace TS50
