/*
 * Implements TCvList over std::vector. Each cursor stores the owning list, an index and a step of
 * +1 or -1. Forward walks run from 0 to the size, and reverse walks from size - 1 down to -1. A
 * cursor reads the vector by index each time, so after an insertion or removal it names whatever
 * element now sits at its index.
 */
#pragma once

#include "core/platform/TCvList.h"

#include <algorithm>
#include <vector>

namespace TS50
{

// The array form of the engine list, with indexed access. Changing its size invalidates
// iterators, unlike the linked form.
template <class T> class TCvVectorList : public TCvList<T>
{
public:
    using TIterator = typename TCvList<T>::TIterator;
    using TCompare = typename TCvList<T>::TCompare;

    TIterator Begin() override { return Make(0, 1); }
    TIterator End() override { return Make(Count(), 1); }
    // On an empty list RBegin is index -1, equal to REnd, so a reverse walk does nothing.
    TIterator RBegin() override { return Make(Count() - 1, -1); }
    TIterator REnd() override { return Make(-1, -1); }

    T& Front() override { return mItems.front(); }
    T& Back() override { return mItems.back(); }
    void PushBack(const T& value) override { mItems.push_back(value); }
    // Every element shifts up one index, so each existing iterator then names the element that was
    // before its old one.
    void PushFront(const T& value) override { mItems.insert(mItems.begin(), value); }
    void PopFront() override
    {
        if (!mItems.empty())
            mItems.erase(mItems.begin());
    }
    TIterator Erase(const TIterator& at) override
    {
        const auto* cursor = dynamic_cast<const TIndexCursor*>(at.Cursor());
        // Only a forward cursor of this list standing on an element is accepted; a reverse cursor,
        // End() or another list's cursor gives End() with nothing removed.
        if (!cursor || cursor->mOwner != this || cursor->mStep != 1 || cursor->mIndex < 0 ||
            cursor->mIndex >= Count())
            return End();
        const ptrdiff_t index = cursor->mIndex;
        mItems.erase(mItems.begin() + index);
        // The following element slides into the erased index, so that same index is the next
        // position. Erasing the last of 3 elements gives index 2, which equals End().
        return Make(index, 1);
    }
    void Clear() override { mItems.clear(); }
    size_t Size() const override { return mItems.size(); }
    void Sort(const TCompare& less) override
    {
        // std::stable_sort keeps equal elements in their order, as TCvList::Sort requires.
        std::stable_sort(mItems.begin(), mItems.end(), less);
    }

    T& operator[](size_t index) { return mItems[index]; }
    const T& operator[](size_t index) const { return mItems[index]; }

private:
    class TIndexCursor : public TCvList<T>::TCursor
    {
    public:
        TIndexCursor(TCvVectorList* owner, ptrdiff_t index, int step)
            : mOwner(owner), mIndex(index), mStep(step)
        {
        }
        T& Get() const override { return mOwner->mItems[size_t(mIndex)]; }
        void Advance() override { mIndex += mStep; }
        bool Equals(const typename TCvList<T>::TCursor& other) const override
        {
            const auto* o = dynamic_cast<const TIndexCursor*>(&other);
            return o && o->mOwner == mOwner && o->mIndex == mIndex && o->mStep == mStep;
        }
        std::unique_ptr<typename TCvList<T>::TCursor> Clone() const override
        {
            return std::make_unique<TIndexCursor>(*this);
        }

        TCvVectorList* mOwner;
        ptrdiff_t mIndex;
        int mStep;
    };

    ptrdiff_t Count() const { return ptrdiff_t(mItems.size()); }
    TIterator Make(ptrdiff_t index, int step)
    {
        return TIterator(std::make_unique<TIndexCursor>(this, index, step));
    }

    std::vector<T> mItems;
};

} // namespace TS50
