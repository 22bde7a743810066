#pragma once

// A read-only view of bytes that some code registered under a virtual name (built-in images).
// The bytes stay owned by whoever registered them.

#include "core/files/TByteViewData.h"

namespace TS50
{

class TMemoryFile : public TByteViewData
{
public:
    // The location is "&address,size"; only reading is accepted.
    bool Open(TString location, int mode) override;
    void Close() override;
    int Write(const void*, int) override { return 0; }
    bool IsEof() override { return mPosition == mSize; }
};

// Enters (or, with null data, removes) a memory file in the file index under the lower-cased
// name. The caller keeps the bytes alive while they are registered.
void RegisterMemoryFile(TString name, const void* data, int size);

} // namespace TS50
