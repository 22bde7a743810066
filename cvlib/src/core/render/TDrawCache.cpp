#include "core/render/TDrawCache.h"

#include "core/render/RenderTextures.h"
#include "core/render/TRendererImpl.h"
#include "core/render/TTexture.h"

#include <algorithm>
#include <cstring>

namespace TS50
{

namespace
{

constexpr size_t kBytesPerPrimitive = 28;

} // namespace

TDrawCache::TDrawCache(TRendererData* data, TRendererImpl* impl) : mData(data), mImpl(impl) {}

TDrawCache::~TDrawCache() = default;

void TDrawCache::InitBuffers()
{
    const size_t wanted = std::min(
        static_cast<size_t>(mImpl->GetMaxPrimitiveCount()) * kBytesPerPrimitive, kMaxBufferBytes);
    if (mCapacity >= wanted)
        return;
    // What is pending lives in the old buffer.
    Flush();
    mVertexBuffer = std::make_unique<uint8_t[]>(wanted);
    mCapacity = wanted;
    mBatch.SetVertices(mVertexBuffer.get());
    if (mStride > 0)
        mBatchLimit = static_cast<int>(std::min<size_t>(mCapacity / mStride, kMaxBatchVertices));
    if (!mIndexBuffer)
    {
        mIndexBuffer = std::make_unique<uint16_t[]>(kIndexCapacity);
        mIndexCapacity = kIndexCapacity;
        mIndexCount = 0;
    }
}

void TDrawCache::SetVertexKind(int32_t kind)
{
    if (kind == mBatch.GetKind())
        return;
    Flush();
    mBatch.SetKind(kind);
    mStride = GetVertexStride(kind);
    mBatchLimit = static_cast<int>(std::min<size_t>(mCapacity / mStride, kMaxBatchVertices));
}

void TDrawCache::MapTextureCoords(uint8_t* vertices, int count, int32_t kind)
{
    const std::shared_ptr<TTexture>& texture = mImpl->GetTexture();
    float window[4];
    bool rotated = false;
    if (!texture || !texture->GetUVRect(window, &rotated))
        return;
    const int stride = GetVertexStride(kind);
    const int offset = GetVertexUVOffset(kind);
    for (int i = 0; i < count; ++i)
    {
        float uv[2];
        uint8_t* at = vertices + static_cast<size_t>(i) * stride + offset;
        std::memcpy(uv, at, sizeof(uv));
        uv[0] = uv[0] * window[2] + window[0];
        uv[1] = uv[1] * window[3] + window[1];
        std::memcpy(at, uv, sizeof(uv));
    }
}

void TDrawCache::AppendList(const TVertexSet& set)
{
    if (mIndexed && mPending)
        Flush();
    mIndexed = false;
    const int count = set.GetCount();
    if (mVertexCount + count > mBatchLimit)
        Flush();
    uint8_t* at = mVertexBuffer.get() + mBytesUsed;
    const size_t bytes = static_cast<size_t>(count) * mStride;
    std::memcpy(at, set.GetVertices(), bytes);
    MapTextureCoords(at, count, set.GetKind());
    mBytesUsed += bytes;
    mVertexCount += count;
    mPending = true;
}

TVertexSet TDrawCache::StageAlone(const TVertexSet& set)
{
    Flush();
    const int count = set.GetCount();
    std::memcpy(mVertexBuffer.get(), set.GetVertices(), static_cast<size_t>(count) * mStride);
    MapTextureCoords(mVertexBuffer.get(), count, set.GetKind());
    TextureTrackerHooks().textureUsed(mImpl->GetTexture());
    return TVertexSet(set, mVertexBuffer.get());
}

void TDrawCache::AddVertices(int primitiveType, const TVertexSet& set)
{
    SetVertexKind(set.GetKind());
    const int count = set.GetCount();
    if (count > mBatchLimit || count <= 0 || !set.GetVertices())
        return;
    if (primitiveType == kPrimTriangleList)
    {
        AppendList(set);
        return;
    }
    if (primitiveType == kPrimTriangleFan && count == 4 && set.GetKind() == k2dVertexKind)
    {
        // A sprite quad: the fan 0-1-2-3 as the triangles 0-1-2 and 0-2-3.
        const T2dVertex* fan = static_cast<const T2dVertex*>(set.GetVertices());
        T2dVertex list[6] = {fan[0], fan[1], fan[2], fan[0], fan[2], fan[3]};
        AppendList(TVertexSet(list, 6));
        return;
    }
    mImpl->DrawVertices(primitiveType, StageAlone(set));
}

void TDrawCache::AddIndexedVertices(int primitiveType, const TVertexSet& set,
                                    const uint16_t* indices, int indexCount)
{
    SetVertexKind(set.GetKind());
    const int count = set.GetCount();
    if (count > mBatchLimit || count <= 0 || !set.GetVertices() || !indices || indexCount <= 0)
        return;
    if (primitiveType != kPrimTriangleList || indexCount > mIndexCapacity)
    {
        mImpl->DrawIndexedVertices(primitiveType, StageAlone(set), indices, indexCount);
        return;
    }
    if (!mIndexed)
    {
        Flush();
        mIndexed = true;
    }
    if (mVertexCount + count > mBatchLimit || mIndexCount + indexCount > mIndexCapacity)
        Flush();
    uint16_t* at = mIndexBuffer.get() + mIndexCount;
    const uint16_t base = static_cast<uint16_t>(mVertexCount);
    for (int i = 0; i < indexCount; ++i)
        at[i] = static_cast<uint16_t>(indices[i] + base);
    mIndexCount += indexCount;
    uint8_t* vertices = mVertexBuffer.get() + mBytesUsed;
    const size_t bytes = static_cast<size_t>(count) * mStride;
    std::memcpy(vertices, set.GetVertices(), bytes);
    MapTextureCoords(vertices, count, set.GetKind());
    mBytesUsed += bytes;
    mVertexCount += count;
    mPending = true;
}

void TDrawCache::Flush()
{
    if (!mPending)
        return;
    mBatch.SetCount(mVertexCount);
    mPending = false;
    TextureTrackerHooks().textureUsed(mImpl->GetTexture());
    if (mIndexed)
    {
        mImpl->DrawIndexedVertices(kPrimTriangleList, mBatch, mIndexBuffer.get(), mIndexCount);
        mIndexCount = 0;
    }
    else
    {
        mImpl->DrawVertices(kPrimTriangleList, mBatch);
    }
    mBytesUsed = 0;
    mVertexCount = 0;
}

} // namespace TS50
