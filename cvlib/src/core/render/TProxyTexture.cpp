/*
 * Builds and draws sub-rectangles of a parent texture. Create works out UV fractions from the
 * parent's surface size, reads a "norotate" option after a '?' in the name, and registers the
 * proxy with the asset manager. Draw shifts the caller's source rectangle into the parent's pixels
 * and passes the draw to the parent, adding a 90-degree turn for rotated proxies. Size answers
 * come from the stored rectangle, and status answers come from the parent.
 */
#include "core/render/TProxyTexture.h"

#include "core/files/TAssetManager.h"
#include "core/render/TSurfaceTexture.h"

#include <cstring>
#include <utility>

namespace TS50
{

TClassId TProxyTexture::ClassId()
{
    return reinterpret_cast<TClassId>(&TProxyTexture::ClassId);
}

bool TProxyTexture::IsKindOf(TClassId id) const
{
    return id == ClassId() || TTexture::IsKindOf(id);
}

std::shared_ptr<TProxyTexture> TProxyTexture::Create(const TString& name, const TRect& rect,
                                                     const std::shared_ptr<TTexture>& parent,
                                                     bool rotated)
{
    auto proxy = std::make_shared<TProxyTexture>();
    const char* text = name.CStr();
    const char* options = std::strchr(text, '?');
    // Only the text after the first '?' is searched, so "a.png?norotate" sets the flag but
    // "norotate.png" does not.
    proxy->mNoRotate = options && std::strstr(options, "norotate");

    proxy->mParent = parent;
    int32_t tw = 0;
    int32_t th = 0;
    if (std::shared_ptr<TSurfaceTexture> surface = AsSurfaceTexture(parent))
        surface->GetSurfaceSize(&tw, &th);
    proxy->mRect = rect;
    // Without a positive surface size (no surface parent, or a zero size), the UVs keep their
    // whole-texture default of 0,0,1,1. For example, rect 64,32..128,96 on a 256x256 surface gives
    // 0.25, 0.125, 0.25, 0.25: the origin, then the width and height, not the right and bottom
    // edges.
    if (tw > 0 && th > 0)
    {
        proxy->mUV[0] = float(rect.left) / float(tw);
        proxy->mUV[1] = float(rect.top) / float(th);
        proxy->mUV[2] = float(rect.right - rect.left) / float(tw);
        proxy->mUV[3] = float(rect.bottom - rect.top) / float(th);
    }
    proxy->mRotated = rotated;

    // With no asset manager the proxy is still built and returned, but Find cannot reach it by
    // name.
    if (TAssetManager* manager = TAssetManager::Instance())
        manager->RegisterAsset(name, proxy, true);
    proxy->mName = name;
    proxy->SetLoadState(kLoaded);
    return proxy;
}

std::shared_ptr<TTexture> TProxyTexture::Find(const TString& name)
{
    TAssetManager* manager = TAssetManager::Instance();
    return manager ? AsTexture(manager->FindAsset(name)) : nullptr;
}

int32_t TProxyTexture::GetWidth()
{
    // A rotated proxy is stored turned in the parent, so its visible width is the rectangle's
    // height. For example, rect 0,0..20,50 with rotation reports 50 wide and 20 high.
    return mRotated ? mRect.bottom - mRect.top : mRect.right - mRect.left;
}

int32_t TProxyTexture::GetHeight()
{
    return mRotated ? mRect.right - mRect.left : mRect.bottom - mRect.top;
}

void TProxyTexture::Draw(const TDrawSpec& spec)
{
    if (!mParent)
        return;
    TDrawSpec copy = spec;
    if (copy.flags & kDrawSourceRect)
    {
        TRect& r = copy.sourceRect;
        if (mRotated)
        {
            // For a rotated proxy the caller's x and y axes run along the parent's y and x, so the
            // coordinates are swapped before the proxy's offset is added.
            std::swap(r.left, r.top);
            std::swap(r.right, r.bottom);
        }
        r.left += mRect.left;
        r.right += mRect.left;
        r.top += mRect.top;
        r.bottom += mRect.top;
    }
    else
    {
        // Without a caller rectangle the whole proxy region is drawn; in both branches the parent
        // then gets an explicit source rectangle.
        copy.sourceRect = mRect;
    }
    copy.flags |= kDrawSourceRect;
    if (mRotated)
        copy.flags |= kDrawRotate90;
    mParent->Draw(copy);
}

void TProxyTexture::GetVertices(const TDrawSpec& spec, TVec2 corners[4], TVec2 uv[2])
{
    if (!mRotated)
    {
        TTexture::GetVertices(spec, corners, uv);
        return;
    }
    TDrawSpec copy = spec;
    copy.flags |= kDrawRotate90;
    TTexture::GetVertices(copy, corners, uv);
}

bool TProxyTexture::IsSlow()
{
    return mParent && mParent->IsSlow();
}

bool TProxyTexture::IsRenderTarget() const
{
    return mParent && mParent->IsRenderTarget();
}

bool TProxyTexture::HasAlpha()
{
    return mParent && mParent->HasAlpha();
}

bool TProxyTexture::GetUVRect(float uv[4], bool* rotated) const
{
    for (int i = 0; i < 4; ++i)
        uv[i] = mUV[i];
    if (rotated)
        *rotated = mRotated;
    return true;
}

void TProxyTexture::GetSurfaceSize(int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
}

std::shared_ptr<TProxyTexture> AsProxyTexture(const std::shared_ptr<TAsset>& asset)
{
    // The test goes by class id, so a subclass of the proxy also converts; a null asset or any
    // other kind gives an empty pointer.
    if (!asset || !asset->IsKindOf(TProxyTexture::ClassId()))
        return {};
    return std::static_pointer_cast<TProxyTexture>(asset);
}

} // namespace TS50
