#pragma once

// The base of every animation asset (2D timelines and 3D skeletal animations), and the
// abstract 2D animation that the sprite players drive.

#include "core/files/TAsset.h"
#include "core/platform/TCvVectorList.h"
#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

struct T2dKeyFrame;

class TAnimation : public TAsset
{
public:
    static TClassId ClassId();

    explicit TAnimation(TString name) : mName(std::move(name)) {}

    const char* GetClassName() const override { return "TAnimation"; }
    // Also true for the kinds of the asset this animation stands for (its delegate).
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override;
    // The asset this animation stands for in kind tests; none by default.
    virtual std::shared_ptr<TAsset> GetDelegate() const { return nullptr; }
    // Seconds.
    virtual float GetDuration() const = 0;

    std::shared_ptr<TAsset> QueryDelegate(std::shared_ptr<TAsset>& out) const
    {
        out = GetDelegate();
        return out;
    }
    const TString& GetName() const { return mName; }

private:
    TString mName;
};

class T2dAnimation : public TAnimation
{
public:
    static TClassId ClassId();

    explicit T2dAnimation(TString name) : TAnimation(std::move(name)) {}

    const char* GetClassName() const override { return "T2dAnimation"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return IsKindOf(id); }

    virtual TCvVectorList<T2dKeyFrame>& GetKeyFrames() = 0;
    virtual int FindFrame(const TString& label) const = 0;
    virtual int GetDefaultFrameTime() const = 0;
    virtual void SetDefaultFrameTime(int milliseconds) = 0;
    // The asset that holds this animation; empty when none was set or it is gone.
    virtual std::shared_ptr<TAsset> GetOwner() const = 0;
};

} // namespace TS50
