/*
 * Keeps a least-recently-used account of the textures drawn against the "virtualvram" budget, and
 * unloads nothing. TextureUsed reduces each drawn texture to the surface that holds its memory and
 * finds it through an owner-keyed map into a recency list. A hit moves to the back. A miss adds
 * its bytes to the cache total and to the frame's thrash count, then evicts from the front until
 * the total fits. BeginFrame must run once a frame: it zeroes the thrash count and starts over
 * when the budget setting changed.
 */
#include "core/render/TTextureTracker.h"

#include "core/platform/Settings.h"
#include "core/render/TAnimatedTexture.h"
#include "core/render/TProxyTexture.h"
#include "core/render/TSurfaceTexture.h"

namespace TS50
{

TTextureTracker* TTextureTracker::Instance()
{
    static TTextureTracker tracker;
    return &tracker;
}

void TTextureTracker::BeginFrame()
{
    const int budget = GetSetting("virtualvram", "0").ToInt();
    if (budget != mBudget)
    {
        mBudget = budget;
        Reset();
    }
    mThrashBytes = 0;
}

void TTextureTracker::Reset()
{
    mRecency.clear();
    mIndex.clear();
    mBytesInCache = 0;
}

// An animation counts through its current frame, and only when that frame is a proxy; anything
// else resolves to null.
std::shared_ptr<TTexture> TTextureTracker::Resolve(const std::shared_ptr<TTexture>& texture)
{
    if (AsSurfaceTexture(texture))
        return texture;
    std::shared_ptr<TTexture> frame = texture;
    if (std::shared_ptr<TAnimatedTexture> animated = AsAnimatedTexture(texture))
        frame = animated->GetCurrentFrameTexture();
    if (std::shared_ptr<TProxyTexture> proxy = AsProxyTexture(frame))
        return proxy->GetParent();
    return nullptr;
}

int TTextureTracker::SizeOf(const std::shared_ptr<TTexture>& texture)
{
    std::shared_ptr<TSurfaceTexture> surface = AsSurfaceTexture(texture);
    if (!surface)
        return 0;
    int32_t width = 0;
    int32_t height = 0;
    surface->GetSurfaceSize(&width, &height);
    return width * height * 4;
}

void TTextureTracker::TextureUsed(const std::shared_ptr<TTexture>& used)
{
    if (!used)
        return;
    const std::shared_ptr<TTexture> texture = Resolve(used);
    const std::weak_ptr<TTexture> key = texture;
    auto found = mIndex.find(key);
    if (found != mIndex.end())
    {
        // Drawing the most recent texture again, the common case, costs one comparison.
        const std::weak_ptr<TTexture>& back = mRecency.back().texture;
        if (!back.owner_before(key) && !key.owner_before(back))
            return;
        mRecency.erase(found->second);
        found->second = mRecency.insert(mRecency.end(), TEntry{key, SizeOf(texture)});
        return;
    }
    const int bytes = SizeOf(texture);
    mIndex[key] = mRecency.insert(mRecency.end(), TEntry{key, bytes});
    mBytesInCache += bytes;
    mThrashBytes += bytes;
    // With the default budget of 0, each new entry that has bytes is evicted at once, itself
    // included, so every use of it counts as a miss.
    while (mBytesInCache > mBudget && !mRecency.empty())
    {
        mIndex.erase(mRecency.front().texture);
        mBytesInCache -= mRecency.front().bytes;
        mRecency.pop_front();
    }
}

} // namespace TS50
