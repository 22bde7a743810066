/*
 * Implements class identity, cloning, state application and change tracking for the three effect
 * classes. Every setter goes through Change or MarkChanged, which raise mChanged only when a value
 * really differs; CheckChanged reports and clears that flag once per link, then asks the next
 * effect. Apply pushes the stored states onto the renderer implementation, with TBasicEffect
 * requesting its sampler states before the base ones. Clone builds a copy-constructed object of
 * the caller's own class.
 */
#include "core/render/TEffect.h"

#include "core/render/TRendererImpl.h"

namespace TS50
{

// ---- TEffect --------------------------------------------------------------------------------

TClassId TEffect::ClassId()
{
    // The address of each class's own ClassId function is its id, so the three classes get three
    // distinct values with no registry.
    return reinterpret_cast<TClassId>(&TEffect::ClassId);
}

// The enable_shared_from_this base is constructed fresh rather than copied, so the copy gets its
// own owner once make_shared wraps it.
TEffect::TEffect(const TEffect& other)
    : std::enable_shared_from_this<TEffect>(), mNext(other.mNext), mBlendMode(other.mBlendMode),
      mCullMode(other.mCullMode), mColorWrite(other.mColorWrite), mAlphaWrite(other.mAlphaWrite),
      mDepthTest(other.mDepthTest), mDepthWrite(other.mDepthWrite), mAlphaRef(other.mAlphaRef)
{
}

std::shared_ptr<TEffect> TEffect::Clone() const
{
    return std::make_shared<TEffect>(*this);
}

bool TEffect::Apply(TRendererImpl* impl, TRendererData*)
{
    // States are requested in this fixed order on every call, changed or not; the base answers
    // true, so the renderer draws the vertices itself.
    impl->SetBlendMode(mBlendMode);
    impl->SetColorWrite(mColorWrite);
    impl->SetAlphaWrite(mAlphaWrite);
    impl->SetAlphaRef(mAlphaRef);
    impl->SetCullMode(mCullMode);
    impl->SetZTest(mDepthTest);
    impl->SetZWrite(mDepthWrite);
    return true;
}

void TEffect::PrepareDraw(TRendererData*, int, const TVertexSet&, const uint16_t*, int) {}

bool TEffect::CheckChanged()
{
    // Only this link's flag is cleared here; further links keep theirs. Example: this and the next
    // both changed gives true, then true, then false.
    if (mChanged)
    {
        mChanged = false;
        return true;
    }
    return mNext ? mNext->CheckChanged() : false;
}

bool TEffect::Set3dDefaults()
{
    // The explicit type makes the constant convert to the field's int32_t, since Change deduces T
    // from both arguments.
    Change<int32_t>(mCullMode, kCullCounterClockwise);
    Change(mDepthTest, true);
    Change(mDepthWrite, true);
    return true;
}

void TEffect::SetBlendMode(int mode)
{
    Change(mBlendMode, mode);
    Change(mAlphaRef, static_cast<uint8_t>(mode == kBlendOpaque || mode == kBlendCopy ? 0 : 1));
}

void TEffect::SetNext(const std::shared_ptr<TEffect>& next)
{
    Change(mNext, next);
}

void TEffect::SetCullMode(int mode)
{
    Change(mCullMode, mode);
}

void TEffect::SetColorWrite(bool on)
{
    Change(mColorWrite, on);
}

void TEffect::SetAlphaWrite(bool on)
{
    Change(mAlphaWrite, on);
}

void TEffect::SetDepthTest(bool on)
{
    Change(mDepthTest, on);
}

void TEffect::SetDepthWrite(bool on)
{
    Change(mDepthWrite, on);
}

void TEffect::SetAlphaRef(uint8_t ref)
{
    Change(mAlphaRef, ref);
}

// ---- TBasicEffect ---------------------------------------------------------------------------

TClassId TBasicEffect::ClassId()
{
    return reinterpret_cast<TClassId>(&TBasicEffect::ClassId);
}

std::shared_ptr<TEffect> TBasicEffect::Clone() const
{
    return std::make_shared<TBasicEffect>(*this);
}

bool TBasicEffect::Apply(TRendererImpl* impl, TRendererData* data)
{
    // Sampler states go first, then the base states; the base's answer is passed back.
    impl->SetTextureFilter(mFilter);
    impl->SetTextureAddress(mAddressU, mAddressV, 0);
    return TEffect::Apply(impl, data);
}

bool TBasicEffect::Set3dDefaults()
{
    // One call sets wrap addressing plus the base's cull and depth defaults, marking the effect
    // changed if any of them differ.
    SetAddressing(kAddressWrap, kAddressWrap);
    return TEffect::Set3dDefaults();
}

void TBasicEffect::SetFilter(int filter)
{
    // Change is private to TEffect, so derived setters compare and call MarkChanged themselves.
    if (mFilter != filter)
    {
        mFilter = filter;
        MarkChanged();
    }
}

void TBasicEffect::SetAddressing(int u, int v)
{
    // Both axes are set together and marked once.
    if (mAddressU != u || mAddressV != v)
    {
        mAddressU = u;
        mAddressV = v;
        MarkChanged();
    }
}

// ---- T2dEffect ------------------------------------------------------------------------------

TClassId T2dEffect::ClassId()
{
    return reinterpret_cast<TClassId>(&T2dEffect::ClassId);
}

std::shared_ptr<T2dEffect> T2dEffect::Create()
{
    return std::make_shared<T2dEffect>();
}

std::shared_ptr<TEffect> T2dEffect::Clone() const
{
    return std::make_shared<T2dEffect>(*this);
}

} // namespace TS50
