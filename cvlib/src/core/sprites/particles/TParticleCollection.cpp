/*
 * Keeps a pool of equal float blocks on two lists that share one next array: a doubly linked live
 * list and a singly linked free list. Resize must run first; it clears the old state, sizes the
 * links and puts every block on the free list. A new particle takes TakeFree and then AddLive, and
 * Remove sends it back, so nothing allocates once sized.
 */
#include "core/sprites/particles/TParticleCollection.h"

namespace TS50
{

TParticleCollection::~TParticleCollection()
{
    Clear();
}

void TParticleCollection::Clear()
{
    if (!mExternalPool)
        delete[] mPool;
    mPool = nullptr;
    mExternalPool = false;
    mCapacity = 0;
    mNext.clear();
    mPrev.clear();
    mLiveHead = kEnd;
    mFreeHead = kEnd;
    mLiveCount = 0;
}

void TParticleCollection::Resize(int capacity, int floatsPerParticle, float* externalPool)
{
    // Clearing first frees an own pool left from before and empties both lists.
    Clear();
    if (capacity < 0)
        capacity = 0;
    mFloats = floatsPerParticle;
    mCapacity = capacity;
    if (externalPool)
    {
        mPool = externalPool;
        mExternalPool = true;
    }
    else
        mPool = new float[size_t(capacity) * size_t(floatsPerParticle) + 1]();
    mNext.assign(size_t(capacity), kEnd);
    mPrev.assign(size_t(capacity), kEnd);
    // Pushing each block onto the front leaves the last block first on the free list.
    for (int i = 0; i < capacity; ++i)
    {
        // With capacity 3 the free list ends as 2, 1, 0.
        mNext[size_t(i)] = mFreeHead;
        mFreeHead = i;
    }
}

// The count is unchanged here and the block's next link still names its old free successor until
// AddLive overwrites it.
int TParticleCollection::TakeFree()
{
    const int particle = mFreeHead;
    if (particle != kEnd)
        mFreeHead = mNext[size_t(particle)];
    return particle;
}

void TParticleCollection::AddLive(int particle)
{
    mPrev[size_t(particle)] = kEnd;
    mNext[size_t(particle)] = mLiveHead;
    if (mLiveHead != kEnd)
        mPrev[size_t(mLiveHead)] = particle;
    mLiveHead = particle;
    ++mLiveCount;
}

// The particle must be on the live list; its prev link is left stale once it is on the free list,
// which reads next only.
void TParticleCollection::Remove(int particle)
{
    const int next = mNext[size_t(particle)];
    const int prev = mPrev[size_t(particle)];
    if (prev != kEnd)
        mNext[size_t(prev)] = next;
    else
        mLiveHead = next;
    if (next != kEnd)
        mPrev[size_t(next)] = prev;
    mNext[size_t(particle)] = mFreeHead;
    mFreeHead = particle;
    --mLiveCount;
}

} // namespace TS50
