#pragma once

// A read-only view of one pack entry inside its mapped pack.

#include "core/files/TByteViewData.h"
#include "core/files/TFileMapData.h"

namespace TS50
{

class TFlatFileMap : public TByteViewData
{
public:
    // The location is "@pack:offset,length".
    bool Open(TString location, int mode) override;
    void Close() override;
    int Write(const void*, int) override { return 0; }

private:
    // Keeps the pack mapped while this entry is open.
    std::shared_ptr<TFileMapData> mMap;
};

} // namespace TS50
