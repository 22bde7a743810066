#pragma once

// Batches draw calls: consecutive triangle lists of one vertex kind (and, when indexed, their
// 16-bit indices) gather in one buffer and go to the device in a single call when something
// forces a flush. Four-vertex 2D fans, the shape of every sprite quad, are rewritten as two
// triangles so they batch too; every other primitive is drawn at once. Texture coordinates
// are moved into the part of the device texture the current texture covers. Main thread only.

#include "core/render/TVertexSet.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TRendererData;
class TRendererImpl;

class TDrawCache
{
public:
    static constexpr int kMaxBatchVertices = 65535;
    static constexpr int kIndexCapacity = 65535;
    static constexpr size_t kMaxBufferBytes = 0x200000;

    TDrawCache(TRendererData* data, TRendererImpl* impl);
    virtual ~TDrawCache();
    TDrawCache(const TDrawCache&) = delete;
    TDrawCache& operator=(const TDrawCache&) = delete;

    // Sizes the buffers for the device: nothing is drawn before this has run.
    void InitBuffers();
    void AddVertices(int primitiveType, const TVertexSet& set);
    void AddIndexedVertices(int primitiveType, const TVertexSet& set, const uint16_t* indices,
                            int indexCount);
    void Flush();

    bool IsPending() const { return mPending; }
    size_t GetCapacity() const { return mCapacity; }
    int GetBatchLimit() const { return mBatchLimit; }

private:
    void SetVertexKind(int32_t kind);
    void MapTextureCoords(uint8_t* vertices, int count, int32_t kind);
    // Appends a triangle list to the plain batch.
    void AppendList(const TVertexSet& set);
    // Copies the set to the start of the buffer (after a flush) and maps its coordinates.
    TVertexSet StageAlone(const TVertexSet& set);

    TRendererData* mData;
    TRendererImpl* mImpl;
    std::unique_ptr<uint8_t[]> mVertexBuffer;
    size_t mCapacity = 0;
    int mStride = 0;
    int mBatchLimit = 0;
    size_t mBytesUsed = 0;
    bool mPending = false;
    int mVertexCount = 0;
    std::unique_ptr<uint16_t[]> mIndexBuffer;
    int mIndexCapacity = 0;
    int mIndexCount = 0;
    bool mIndexed = false;
    TVertexSet mBatch{4, nullptr, 0};
};

} // namespace TS50
