#pragma once

// Effects: the render-state sets the renderer applies before it draws a vertex set. An effect
// may point to a next effect; the renderer then draws the same vertices once per effect of the
// chain. TBasicEffect adds a texture with its filter and addressing; T2dEffect is the
// renderer's default effect for all 2D drawing. Effects are held by shared pointers.

#include "core/platform/ClassId.h"
#include "core/platform/TString.h"
#include "core/render/TVertexSet.h"

#include <cstdint>
#include <memory>

namespace TsProtoBuf
{
class Effect;
}

namespace TS50
{

class TRendererData;
class TRendererImpl;
class TTexture;

class TEffect : public std::enable_shared_from_this<TEffect>
{
public:
    static TClassId ClassId();

    TEffect() = default;
    // Shares the next effect; the changed flag starts clear.
    TEffect(const TEffect& other);
    TEffect& operator=(const TEffect&) = delete;

    virtual const char* GetClassName() const { return "TEffect"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual bool IsA(TClassId id) const { return IsKindOf(id); }
    virtual ~TEffect() = default;
    virtual std::shared_ptr<TEffect> Clone() const;
    // Requests the effect's states on the implementation; true when the renderer is to draw
    // the vertices itself, false when PrepareDraw draws them. The data is passed through for
    // effects that need the renderer's state.
    virtual bool Apply(TRendererImpl* impl, TRendererData* data);
    // Draws a vertex set for an effect whose Apply answered false; indices null for plain
    // draws.
    virtual void PrepareDraw(TRendererData* data, int primitiveType, const TVertexSet& set,
                             const uint16_t* indices, int indexCount);
    // True once after the chain changed (this effect or one further down).
    virtual bool CheckChanged();
    virtual bool Set3dDefaults();
    virtual std::shared_ptr<TTexture> GetTexture() const { return nullptr; }
    // Writes all five render states of the file (alpha write and the alpha-test reference are
    // not stored) and the rest of the chain into next_effect.
    virtual void WriteProto(TsProtoBuf::Effect* message) const;
    // Takes every state from the message whether it is set or not: an absent abstract_effect
    // turns depth test, depth write and colour writes off. baseName is the model container's
    // name, whose folder textures are looked for in.
    virtual void ReadProto(const TString& baseName, const TsProtoBuf::Effect& message);

    // The effect a K3D effect message describes, chosen by the most specific sub-message
    // present (inking, toon shading, 3D, 2D), with its chain read; empty for a message that
    // names no class and for one that has only basic_effect (which no class instantiates). The
    // 3D classes are made through the render services' makers, which the model subsystem
    // registers.
    static std::shared_ptr<TEffect> CreateFromProto(const TString& baseName,
                                                    const TsProtoBuf::Effect& message);

    // Also sets the alpha-test reference: none for the modes that replace the destination
    // (opaque and copy), alpha at least 1 for the others, so fully transparent pixels are
    // discarded.
    void SetBlendMode(int mode);
    void SetNext(const std::shared_ptr<TEffect>& next);
    const std::shared_ptr<TEffect>& GetNext() const { return mNext; }

    // Plain setters: each marks the effect changed when the value differs.
    void SetCullMode(int mode);
    void SetColorWrite(bool on);
    void SetAlphaWrite(bool on);
    void SetDepthTest(bool on);
    void SetDepthWrite(bool on);
    void SetAlphaRef(uint8_t ref);

    int GetBlendMode() const { return mBlendMode; }
    int GetCullMode() const { return mCullMode; }
    bool GetColorWrite() const { return mColorWrite; }
    bool GetAlphaWrite() const { return mAlphaWrite; }
    bool GetDepthTest() const { return mDepthTest; }
    bool GetDepthWrite() const { return mDepthWrite; }
    uint8_t GetAlphaRef() const { return mAlphaRef; }

protected:
    void MarkChanged() { mChanged = true; }

private:
    template <class T> void Change(T& field, T value)
    {
        if (field != value)
        {
            field = value;
            mChanged = true;
        }
    }

    std::shared_ptr<TEffect> mNext;
    int32_t mBlendMode = 0;
    int32_t mCullMode = kCullNone;
    bool mColorWrite = true;
    bool mAlphaWrite = true;
    bool mDepthTest = false;
    bool mDepthWrite = false;
    uint8_t mAlphaRef = 1;
    bool mChanged = false;
};

class TBasicEffect : public TEffect
{
public:
    static TClassId ClassId();

    TBasicEffect() = default;
    TBasicEffect(const TBasicEffect& other) = default;

    const char* GetClassName() const override { return "TBasicEffect"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TEffect::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    std::shared_ptr<TEffect> Clone() const override;
    bool Apply(TRendererImpl* impl, TRendererData* data) override;
    bool Set3dDefaults() override;
    std::shared_ptr<TTexture> GetTexture() const override { return mTexture; }
    void WriteProto(TsProtoBuf::Effect* message) const override;
    // The texture is looked for in the model's folder first, then by its name alone.
    void ReadProto(const TString& baseName, const TsProtoBuf::Effect& message) override;

    void SetTexture(const std::shared_ptr<TTexture>& texture) { mTexture = texture; }
    // 0 point, 1 linear. Each marks the effect changed when the value differs.
    void SetFilter(int filter);
    // 0 clamp, 1 wrap, 2 mirror.
    void SetAddressing(int u, int v);
    int GetFilter() const { return mFilter; }
    int GetAddressU() const { return mAddressU; }
    int GetAddressV() const { return mAddressV; }

private:
    std::shared_ptr<TTexture> mTexture;
    int32_t mFilter = kFilterLinear;
    int32_t mAddressU = kAddressClamp;
    int32_t mAddressV = kAddressClamp;
};

class T2dEffect : public TBasicEffect
{
public:
    static TClassId ClassId();
    static std::shared_ptr<T2dEffect> Create();

    T2dEffect() = default;
    T2dEffect(const T2dEffect& other) = default;

    const char* GetClassName() const override { return "T2dEffect"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TBasicEffect::IsKindOf(id);
    }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    std::shared_ptr<TEffect> Clone() const override;
};

} // namespace TS50
