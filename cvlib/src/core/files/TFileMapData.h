#pragma once

// A whole file mapped read-only into memory (the packs), and the mounted-pack record that
// holds one.

#include "core/platform/TString.h"

#include <cstddef>
#include <memory>

namespace TS50
{

class TFileMapData
{
public:
    TFileMapData() = default;
    ~TFileMapData();
    TFileMapData(const TFileMapData&) = delete;
    TFileMapData& operator=(const TFileMapData&) = delete;

    // Maps the file (a leading "::" is dropped); false, with nothing held, on any failure.
    bool Open(TString path);
    void Close();
    const char* GetBase() const { return mBase; }
    size_t GetSize() const { return mSize; }

private:
    const char* mBase = nullptr;
    size_t mSize = 0;
};

// A mounted pack: its name and its mapping. Open pack entries share the mapping, so a pack
// mounted again gets a new mapping while entries still open keep reading the old one.
class TFileMapHandler
{
public:
    TFileMapHandler();
    virtual ~TFileMapHandler() = default;

    bool Open(TString path);
    void Close();
    const char* GetData() const { return mData ? mData->GetBase() : nullptr; }
    std::shared_ptr<TFileMapData> GetShared() const { return mData; }
    const TString& GetName() const { return mName; }

private:
    std::shared_ptr<TFileMapData> mData;
    TString mName;
};

} // namespace TS50
