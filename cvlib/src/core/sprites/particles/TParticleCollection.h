#pragma once

// The particle store: one pool of equal blocks of floats, each block either on the live list
// (newest first) or on the free list. Creating and ending a particle only relinks a block,
// so a running effect never allocates.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TS50
{

class TParticleCollection
{
public:
    TParticleCollection() = default;
    TParticleCollection(const TParticleCollection&) = delete;
    TParticleCollection& operator=(const TParticleCollection&) = delete;
    virtual ~TParticleCollection();

    // capacity blocks of floatsPerParticle floats over the external pool (not freed here),
    // or over a pool of its own; every block starts free, none live.
    void Resize(int capacity, int floatsPerParticle, float* externalPool);
    // No capacity, no particles, the own pool freed.
    void Clear();

    int GetCount() const { return mLiveCount; }
    int GetCapacity() const { return mCapacity; }
    // Bytes per particle.
    int GetStride() const { return mFloats * int(sizeof(float)); }
    int GetFloatsPerParticle() const { return mFloats; }

    // The live list, newest first: for (int i = First(); i != kEnd; i = Next(i)).
    static constexpr int kEnd = -1;
    int First() const { return mLiveHead; }
    int Next(int particle) const { return mNext[particle]; }
    float* Block(int particle) const { return mPool + size_t(particle) * size_t(mFloats); }

    // Takes the first free block (kEnd when none is free); it is on neither list until
    // AddLive puts it at the front of the live list.
    int TakeFree();
    void AddLive(int particle);
    // The live particle goes to the front of the free list.
    void Remove(int particle);

private:
    float* mPool = nullptr;
    bool mExternalPool = false;
    int mCapacity = 0;
    int mFloats = 0;
    // Links of both lists: next and previous per block (the free list uses next only).
    std::vector<int> mNext;
    std::vector<int> mPrev;
    int mLiveHead = kEnd;
    int mFreeHead = kEnd;
    int mLiveCount = 0;
};

} // namespace TS50
