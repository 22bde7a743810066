#pragma once

// The pixel storage behind a surface texture, as the texture sees it. The device-backed kind
// is TDxTextureData.

#include "core/platform/TRect.h"
#include "core/platform/TString.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TTexture;

class TTextureData
{
public:
    TTextureData() = default;
    TTextureData(const TTextureData&) = delete;
    TTextureData& operator=(const TTextureData&) = delete;
    virtual ~TTextureData() = default;

    // Drops the device objects before a device reset.
    virtual void ReleaseDeviceObjects() = 0;
    // Rebuilds them afterwards.
    virtual void Restore() = 0;
    virtual bool Upload(int32_t width, int32_t height, const uint32_t* pixels) = 0;
    virtual bool Create(int32_t width, int32_t height, bool clear) = 0;
    virtual void CopyRect(int32_t x, int32_t y, const TRect* source,
                          const std::shared_ptr<TTexture>& target) = 0;
    virtual void Clear() = 0;
    virtual bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) = 0;
    virtual void Unlock() = 0;
    virtual void PreLoad() {}
    // There is no PVR reader on this platform: logs and fails.
    virtual bool LoadPvr(const TString& colorFile, const TString& alphaFile);

    // The texture name with its options; empty for textures made in memory.
    TString name;
    TString maskName;
};

} // namespace TS50
