#pragma once

// The base of every loadable engine resource (textures, animated textures, sounds, script
// chunks, model containers). An asset is held through shared pointers, named and cached by the
// asset manager, and loaded once: on the loader thread after RequestLoad (false), or at once
// by LoadNow.

#include "core/platform/ClassId.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace TS50
{

class TAsset : public std::enable_shared_from_this<TAsset>
{
public:
    // Load states.
    static constexpr int32_t kNotLoaded = 0; // also while queued
    static constexpr int32_t kLoaded = 1;
    static constexpr int32_t kFailed = 2;

    static TClassId ClassId();

    TAsset() = default;
    TAsset(const TAsset&) = delete;
    TAsset& operator=(const TAsset&) = delete;

    virtual const char* GetClassName() const { return "TAsset"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual bool IsA(TClassId id) const { return id == ClassId(); }
    virtual ~TAsset() = default;
    // Releases video-memory resources before a device reset.
    virtual void OnDeviceLost() {}
    // Recreates them afterwards.
    virtual void OnDeviceReset() {}
    // The class's own loading work; runs on the loader thread (or on a waiting caller's).
    virtual bool Load() { return false; }

    // The shared pointer that already holds this asset.
    std::shared_ptr<TAsset> GetSelf() { return shared_from_this(); }

    // Sets the state back to "not loaded" and hands the asset to the loader; with wait the
    // caller returns once it is loaded or failed (or when there is no device to load with).
    void RequestLoad(bool wait);
    // RequestLoad (true): what every accessor that needs the data calls while not loaded.
    void LoadNow();

    int32_t GetLoadState() const { return mLoadState.load(); }
    void SetLoadState(int32_t state) { mLoadState.store(state); }

private:
    // Written by the loader thread, polled by waiting callers.
    std::atomic<int32_t> mLoadState{kNotLoaded};
};

} // namespace TS50
