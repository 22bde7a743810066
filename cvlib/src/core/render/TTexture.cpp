#include "core/render/TTexture.h"

#include "core/render/TNullTexture.h"
#include "core/render/TProxyTexture.h"
#include "core/render/TSurfaceTexture.h"

#include <atomic>
#include <utility>

namespace TS50
{

namespace
{
std::atomic<bool> gNoFlipCenter{false};
std::atomic<int32_t> gMaxTextureSize{0};
} // namespace

TClassId TTexture::ClassId()
{
    return reinterpret_cast<TClassId>(&TTexture::ClassId);
}

bool TTexture::IsKindOf(TClassId id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

void TTexture::DrawAt(float, float, float, float, float, int32_t) {}

void TTexture::GetVertices(const TDrawSpec& spec, TVec2 corners[4], TVec2 uv[2])
{
    TRect src(0, 0, 0, 0);
    if (spec.flags & kDrawSourceRect)
        src = spec.sourceRect;
    else
        src = TRect(0, 0, GetWidth(), GetHeight());
    float w = float(src.right - src.left);
    float h = float(src.bottom - src.top);
    const bool turned = (spec.flags & kDrawRotate90) != 0;
    if (turned)
        std::swap(w, h);

    const TVec2 p = (spec.flags & kDrawUseOrigin) ? spec.origin : TVec2(-w / 2.0f, -h / 2.0f);
    if (turned)
    {
        corners[0] = p + TVec2(w, 0.0f);
        corners[1] = p + TVec2(w, h);
        corners[2] = p + TVec2(0.0f, h);
        corners[3] = p;
    }
    else
    {
        corners[0] = p;
        corners[1] = p + TVec2(w, 0.0f);
        corners[2] = p + TVec2(w, h);
        corners[3] = p + TVec2(0.0f, h);
    }

    if ((spec.flags & kDrawFlipByUV) || IsNoFlipCenter())
    {
        // A mirror inside the quad's own rectangle: opposite corners trade coordinates.
        if (spec.flags & kDrawFlipY)
        {
            std::swap(corners[0].y, corners[2].y);
            std::swap(corners[1].y, corners[3].y);
        }
        if (spec.flags & kDrawFlipX)
        {
            std::swap(corners[0].x, corners[2].x);
            std::swap(corners[1].x, corners[3].x);
        }
    }
    else
    {
        // A mirror about the position.
        for (int i = 0; i < 4; ++i)
        {
            if (spec.flags & kDrawFlipY)
                corners[i].y = -corners[i].y;
            if (spec.flags & kDrawFlipX)
                corners[i].x = -corners[i].x;
        }
    }

    for (int i = 0; i < 4; ++i)
        corners[i] = corners[i] * spec.transform;

    if (uv)
    {
        const float iw = float(GetWidth());
        const float ih = float(GetHeight());
        uv[0] = TVec2(float(src.left) / iw, float(src.top) / ih);
        uv[1] = TVec2(float(src.right) / iw, float(src.bottom) / ih);
    }
}

std::shared_ptr<TTexture> TTexture::Get(const TString&)
{
    return {};
}

std::shared_ptr<TTexture> TTexture::GetWithMask(const TString&, const TString&)
{
    return {};
}

std::shared_ptr<TTexture> TTexture::Create(int32_t, int32_t, bool, int32_t)
{
    return {};
}

void TTexture::SetNoFlipCenter()
{
    gNoFlipCenter.store(true);
}

bool TTexture::IsNoFlipCenter()
{
    return gNoFlipCenter.load();
}

int32_t TTexture::GetMaxTextureSize()
{
    const int32_t size = gMaxTextureSize.load();
    return size > 0 ? size : 2048;
}

void TTexture::SetMaxTextureSize(int32_t size)
{
    gMaxTextureSize.store(size);
}

std::shared_ptr<TTexture> AsTexture(const std::shared_ptr<TAsset>& asset)
{
    if (!asset || !asset->IsKindOf(TTexture::ClassId()))
        return {};
    return std::static_pointer_cast<TTexture>(asset);
}

TString ResolveTextureName(const TString&)
{
    return TString();
}

// Null texture.

TClassId TNullTexture::ClassId()
{
    return reinterpret_cast<TClassId>(&TNullTexture::ClassId);
}

bool TNullTexture::IsKindOf(TClassId id) const
{
    return id == ClassId() || TTexture::IsKindOf(id);
}

std::shared_ptr<TNullTexture> TNullTexture::Instance()
{
    static const std::shared_ptr<TNullTexture> instance = std::make_shared<TNullTexture>();
    return instance;
}

// Proxy texture (bodies follow).

TClassId TProxyTexture::ClassId()
{
    return reinterpret_cast<TClassId>(&TProxyTexture::ClassId);
}

bool TProxyTexture::IsKindOf(TClassId id) const
{
    return id == ClassId() || TTexture::IsKindOf(id);
}

void TProxyTexture::Draw(const TDrawSpec&) {}
int32_t TProxyTexture::GetWidth()
{
    return 0;
}
int32_t TProxyTexture::GetHeight()
{
    return 0;
}
bool TProxyTexture::IsSlow()
{
    return false;
}
bool TProxyTexture::IsRenderTarget() const
{
    return false;
}
bool TProxyTexture::HasAlpha()
{
    return false;
}
void TProxyTexture::GetVertices(const TDrawSpec& spec, TVec2 corners[4], TVec2 uv[2])
{
    TTexture::GetVertices(spec, corners, uv);
}
bool TProxyTexture::GetUVRect(float uv[4], bool* rotated) const
{
    for (int i = 0; i < 4; ++i)
        uv[i] = mUV[i];
    *rotated = mRotated;
    return true;
}
void TProxyTexture::GetSurfaceSize(int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
}
std::shared_ptr<TProxyTexture> TProxyTexture::Create(const TString&, const TRect&,
                                                     const std::shared_ptr<TTexture>&, bool)
{
    return {};
}
std::shared_ptr<TTexture> TProxyTexture::Find(const TString&)
{
    return {};
}

std::shared_ptr<TProxyTexture> AsProxyTexture(const std::shared_ptr<TAsset>& asset)
{
    if (!asset || !asset->IsKindOf(TProxyTexture::ClassId()))
        return {};
    return std::static_pointer_cast<TProxyTexture>(asset);
}

// Surface texture (bodies follow).

TClassId TSurfaceTexture::ClassId()
{
    return reinterpret_cast<TClassId>(&TSurfaceTexture::ClassId);
}

bool TSurfaceTexture::IsKindOf(TClassId id) const
{
    return id == ClassId() || TTexture::IsKindOf(id);
}

TSurfaceTexture::TSurfaceTexture() = default;
TSurfaceTexture::~TSurfaceTexture() = default;
void TSurfaceTexture::OnDeviceLost() {}
void TSurfaceTexture::OnDeviceReset() {}
bool TSurfaceTexture::Load()
{
    return false;
}
void TSurfaceTexture::Draw(const TDrawSpec&) {}
bool TSurfaceTexture::CopyPixels(int32_t, int32_t, const TRect*, const std::shared_ptr<TTexture>&)
{
    return false;
}
bool TSurfaceTexture::Lock(uint32_t**, int32_t*, int32_t)
{
    return false;
}
void TSurfaceTexture::Unlock() {}
bool TSurfaceTexture::IsLocked() const
{
    return false;
}
int32_t TSurfaceTexture::GetWidth()
{
    return 0;
}
int32_t TSurfaceTexture::GetHeight()
{
    return 0;
}
TString TSurfaceTexture::GetName() const
{
    return TString();
}
bool TSurfaceTexture::IsSlow()
{
    return false;
}
bool TSurfaceTexture::IsRenderTarget() const
{
    return false;
}
bool TSurfaceTexture::HasAlpha()
{
    return false;
}
void TSurfaceTexture::Clear() {}
bool TSurfaceTexture::Save(const TString&, float)
{
    return false;
}
bool TSurfaceTexture::IsNoRotate() const
{
    return false;
}
bool TSurfaceTexture::GetUVRect(float*, bool*) const
{
    return false;
}
void TSurfaceTexture::GetSurfaceSize(int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
}
std::shared_ptr<TSurfaceTexture> TSurfaceTexture::Load(const TString&, bool)
{
    return {};
}
std::shared_ptr<TSurfaceTexture> TSurfaceTexture::LoadWithMask(const TString&, const TString&,
                                                               bool)
{
    return {};
}
std::shared_ptr<TSurfaceTexture> TSurfaceTexture::Create(int32_t, int32_t, bool, int32_t, bool,
                                                         bool)
{
    return {};
}
std::shared_ptr<TSurfaceTexture> TSurfaceTexture::CreateRegistered(const TString&, bool)
{
    return {};
}

std::shared_ptr<TSurfaceTexture> AsSurfaceTexture(const std::shared_ptr<TAsset>& asset)
{
    if (!asset || !asset->IsKindOf(TSurfaceTexture::ClassId()))
        return {};
    return std::static_pointer_cast<TSurfaceTexture>(asset);
}

} // namespace TS50
