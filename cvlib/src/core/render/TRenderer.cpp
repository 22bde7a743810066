/*
 * Implements the renderer front end as a singleton made on first use, which owns its device-side
 * implementation and its front-end data. BeginDraw or BeginRenderTarget takes the renderer mutex
 * and sets the drawing flags. Begin2d or Begin3d then enters a mode, draws go through the effect
 * chain into the draw cache, and EndDraw or EndRenderTarget flushes and releases the mutex. Every
 * call that changes the matrices, the effect or the depth buffer flushes the cache first, so
 * queued vertices are drawn under the state they were queued with. Identity and projection flags
 * let Begin2d skip matrices already in place.
 */
#include "core/render/TRenderer.h"

#include "core/files/TLoader.h"
#include "core/platform/Log.h"
#include "core/platform/device/TDxState.h"
#include "core/render/RenderTextures.h"
#include "core/render/TDrawCache.h"
#include "core/render/TEffect.h"
#include "core/render/TRendererData.h"
#include "core/render/TRendererImpl.h"

namespace TS50
{

namespace
{

// Made by Instance and deleted by DestroyInstance; Existing reads it without making it.
TRenderer* gRenderer = nullptr;

// Handed to the loader so it can tell whether a device exists yet.
bool NoDevice()
{
    return DxGetDevice() == nullptr;
}

} // namespace

// ---- life -----------------------------------------------------------------------------------

TRenderer* TRenderer::Instance()
{
    if (!gRenderer)
        gRenderer = new TRenderer();
    return gRenderer;
}

TRenderer* TRenderer::Existing()
{
    return gRenderer;
}

void TRenderer::DestroyInstance()
{
    delete gRenderer;
    gRenderer = nullptr;
}

TRenderer::TRenderer()
{
    // The implementation is made first because the data's draw cache is built with it.
    mImpl = new TRendererImpl(this);
    mData = new TRendererData(mImpl);
    // A caller waiting for a load gives the mutex up so the loader can make device textures.
    TLoader::SetRendererLink(&mData->mutex, NoDevice);
}

TRenderer::~TRenderer()
{
    // The loader link is cut before anything is deleted, so the loader stops using the mutex and
    // device check once the renderer is going away.
    TLoader::SetRendererLink(nullptr, nullptr);
    TextureTrackerHooks().reset();
    delete mImpl;
    mImpl = nullptr;
    delete mData;
    mData = nullptr;
}

void TRenderer::Flush()
{
    mData->drawCache->Flush();
}

// ---- frame and target blocks ----------------------------------------------------------------

bool TRenderer::BeginDraw()
{
    // The mutex stays held across the whole frame when the implementation begins the scene, and is
    // released at once when it does not.
    TextureTrackerHooks().beginFrame();
    mData->mutex.Lock(TMutex::kInfinite);
    mData->inDraw = mImpl->BeginDraw();
    if (!mData->inDraw)
        mData->mutex.Unlock();
    return mData->inDraw;
}

void TRenderer::EndDraw(bool flag)
{
    // Queued vertices are drawn and statistics recorded while the scene is still open; the mutex
    // is released before EndOfFrame runs.
    Flush();
    UpdateFrameStatistics();
    mImpl->EndDraw(flag);
    mData->inDraw = false;
    mData->mutex.Unlock();
    mImpl->EndOfFrame(flag);
}

bool TRenderer::BeginRenderTarget(const std::shared_ptr<TTexture>& texture)
{
    Flush();
    // The flush comes before the check, so a refused call still draws what was queued. A frame and
    // a target block never nest, and neither does one target block inside another.
    if (mData->inDraw || mData->inRenderTarget)
        return false;
    mData->mutex.Lock(TMutex::kInfinite);
    mData->inRenderTarget = true;
    mData->inRenderTarget = mImpl->BeginRenderTarget(texture);
    // inDraw follows the target block so that the mode checks accept drawing into it. The depth
    // buffer of a fresh target is cleared to the far value 1.0.
    mData->inDraw = mData->inRenderTarget;
    if (!mData->inRenderTarget)
    {
        mData->mutex.Unlock();
        return false;
    }
    ClearZBuffer(1.0f);
    return true;
}

void TRenderer::EndRenderTarget()
{
    Flush();
    mImpl->EndRenderTarget();
    mData->inRenderTarget = false;
    mData->inDraw = false;
    mData->mutex.Unlock();
}

bool TRenderer::IsDrawing() const
{
    return mData->inDraw || mData->inRenderTarget;
}

bool TRenderer::IsDrawingToScreen() const
{
    // This is also true outside any block; it only says that no target block is open.
    return !mData->inRenderTarget;
}

// ---- modes ----------------------------------------------------------------------------------

bool TRenderer::Begin2d()
{
    if (mData->in2d)
    {
        DebugLog("Begin2d called when already in Begin2d state");
        return false;
    }
    if (mData->in3d)
    {
        DebugLog("Begin2d called when already in Begin3d state");
        return false;
    }
    if (!IsDrawing())
    {
        DebugLog("ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!");
        return false;
    }
    // SetEffect is called before in2d is set, because it is ignored once 2D mode is on.
    SetEffect(mData->default2dEffect);
    T2dEffect& effect = *mData->default2dEffect;
    effect.SetColorWrite(true);
    effect.SetAlphaWrite(true);
    effect.SetAddressing(0, 0);
    effect.SetBlendMode(kBlendAlpha);
    effect.SetFilter(1);
    effect.SetDepthTest(false);
    effect.SetDepthWrite(false);
    effect.SetCullMode(1);
    // Matrices are reset only when not already identity. Each setter flushes and clears its flag,
    // so the flag has to be set again afterwards.
    if (!mData->viewIsIdentity)
    {
        SetViewMatrix(TMat4());
        mData->viewIsIdentity = true;
    }
    if (!mData->worldIsIdentity)
    {
        SetWorldMatrix(TMat4());
        mData->worldIsIdentity = true;
    }
    // Device 2D states are sent once and kept until Begin3d clears the flag; in2d depends on
    // whether they were set.
    if (!mData->deviceStatesFor2d)
        mData->deviceStatesFor2d = mImpl->Begin2dStates();
    mData->in2d = mData->deviceStatesFor2d;
    if (!mData->projectionIs2d)
    {
        // Set2dProjection clears projectionIs2d, so the flag is set only after it.
        Set2dProjection(0.0f, 1.0f);
        mData->projectionIs2d = true;
    }
    return mData->in2d;
}

void TRenderer::End2d()
{
    if (!mData->in2d)
    {
        DebugLog("End2d called when not in Begin2d state");
        return;
    }
    if (!IsDrawing())
        DebugLog("ERROR: Calling End2d after EndDraw or EndRenderTarget!");
    mImpl->End2dStates();
    // Matrices changed during 2D mode are put back to identity, but their flags stay false, so the
    // next Begin2d resets them again.
    if (!mData->viewIsIdentity)
        SetViewMatrix(TMat4());
    if (!mData->worldIsIdentity)
        SetWorldMatrix(TMat4());
    mData->in2d = false;
}

bool TRenderer::Begin3d()
{
    if (mData->in2d)
    {
        DebugLog("Begin3d called when already in Begin2d state");
        return false;
    }
    if (mData->in3d)
    {
        DebugLog("Begin3d called when already in Begin3d state");
        return false;
    }
    if (!IsDrawing())
    {
        DebugLog("ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!");
        return false;
    }
    // Makes the next Begin2d send its device states again. All three matrices start as identity,
    // which also clears the 2D projection flag.
    mData->deviceStatesFor2d = false;
    SetViewMatrix(TMat4());
    SetWorldMatrix(TMat4());
    SetProjectionMatrix(TMat4());
    mData->in3d = mImpl->Begin3dStates();
    return mData->in3d;
}

void TRenderer::End3d()
{
    if (!mData->in3d)
    {
        DebugLog("End3d called when not in Begin3d state");
        return;
    }
    if (!IsDrawing())
        DebugLog("Calling End3d after EndDraw or EndRenderTarget!");
    mImpl->End3dStates();
    SetWorldMatrix(TMat4());
    SetViewMatrix(TMat4());
    mData->in3d = false;
}

bool TRenderer::In2d() const
{
    return mData->in2d;
}

bool TRenderer::In3d() const
{
    return mData->in3d;
}

// ---- drawing --------------------------------------------------------------------------------

void TRenderer::DrawVertices(int primitiveType, const TVertexSet& set)
{
    if (!mData->in2d && !mData->in3d)
    {
        DebugLog("DrawVertices called when not in Begin2d or Begin3d state");
        return;
    }
    // Null indices select the plain, non-indexed path in DrawThroughEffects.
    DrawThroughEffects(primitiveType, set, nullptr, 0);
}

void TRenderer::DrawIndexedVertices(int primitiveType, const TVertexSet& set,
                                    const uint16_t* indices, int indexCount)
{
    if (!mData->in2d && !mData->in3d)
    {
        DebugLog("DrawIndexedVertices called when not in Begin2d or Begin3d state");
        return;
    }
    DrawThroughEffects(primitiveType, set, indices, indexCount);
}

void TRenderer::DrawThroughEffects(int primitiveType, const TVertexSet& set,
                                   const uint16_t* indices, int indexCount)
{
    std::shared_ptr<TEffect> effect = mData->currentEffect;
    if (!effect)
        return;
    // An effect whose settings changed causes a flush first, so the vertices queued earlier keep
    // the old settings.
    if (effect->CheckChanged())
        Flush();
    while (effect)
    {
        // Each pass resolves its own texture through the data, which may replace an animation with
        // its current frame or drop a slow texture, and then binds the result.
        std::shared_ptr<TTexture> texture = mData->SetTexture(effect->GetTexture());
        mImpl->SetTexture(texture);
        // When Apply succeeds the vertices are queued in the cache; otherwise the effect prepares
        // the draw itself.
        if (effect->Apply(mImpl, mData))
        {
            if (indices)
                mData->drawCache->AddIndexedVertices(primitiveType, set, indices, indexCount);
            else
                mData->drawCache->AddVertices(primitiveType, set);
        }
        else
        {
            effect->PrepareDraw(mData, primitiveType, set, indices, indices ? indexCount : 0);
        }
        // The cache is flushed before each later pass, so the passes of a chain draw in order
        // instead of merging into one batch.
        effect = effect->GetNext();
        if (effect)
            Flush();
    }
}

void TRenderer::SetEffect(const std::shared_ptr<TEffect>& effect)
{
    // In 2D mode the current effect stays the default 2D effect that Begin2d installed.
    if (mData->in2d)
        return;
    if (effect != mData->currentEffect)
        Flush();
    mData->currentEffect = effect;
}

std::shared_ptr<T2dEffect> TRenderer::GetDefault2dEffect() const
{
    return mData->default2dEffect;
}

// ---- matrices -------------------------------------------------------------------------------

void TRenderer::SetWorldMatrix(const TMat4& m)
{
    // The matrix setters flush first, because queued vertices belong to the old matrix, and clear
    // the matching flag so that Begin2d resets that matrix later.
    Flush();
    mData->worldIsIdentity = false;
    mImpl->SetWorldMatrix(m);
}

void TRenderer::SetViewMatrix(const TMat4& m)
{
    Flush();
    mData->viewIsIdentity = false;
    mImpl->SetViewMatrix(m);
}

void TRenderer::SetProjectionMatrix(const TMat4& m)
{
    Flush();
    mData->projectionIs2d = false;
    mImpl->SetProjectionMatrix(m);
}

void TRenderer::Set2dProjection(float nearZ, float farZ)
{
    Flush();
    mData->projectionIs2d = false;
    mImpl->Set2dProjection(nearZ, farZ);
}

void TRenderer::GetWorldMatrix(TMat4* out) const
{
    mImpl->GetWorldMatrix(out);
}

void TRenderer::GetViewMatrix(TMat4* out) const
{
    mImpl->GetViewMatrix(out);
}

void TRenderer::GetProjectionMatrix(TMat4* out) const
{
    mImpl->GetProjectionMatrix(out);
}

TMat4 TRenderer::WorldMatrix() const
{
    TMat4 m;
    GetWorldMatrix(&m);
    return m;
}

TMat4 TRenderer::ViewMatrix() const
{
    TMat4 m;
    GetViewMatrix(&m);
    return m;
}

TMat4 TRenderer::ProjectionMatrix() const
{
    TMat4 m;
    GetProjectionMatrix(&m);
    return m;
}

void TRenderer::ClearZBuffer(float depth)
{
    Flush();
    mImpl->ClearZBuffer(depth);
}

TColor TRenderer::GetAmbientColor() const
{
    // Answers from globalState, whose Invalidate sets the ambient colour to black with alpha -1.
    return mData->globalState.ambient;
}

// ---- guard ----------------------------------------------------------------------------------

TEnd2dGuard::~TEnd2dGuard()
{
    if (mActive)
    {
        // Uses Existing rather than Instance, so a guard that outlives the renderer does not
        // create a new one.
        if (TRenderer* renderer = TRenderer::Existing())
            renderer->End2d();
        mActive = false;
    }
}

} // namespace TS50
