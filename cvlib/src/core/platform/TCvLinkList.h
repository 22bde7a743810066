/*
 * Implements TCvList over std::list. Each iterator's cursor holds the owning list and a std::list
 * iterator. Forward and reverse cursors are different types, so Erase accepts only forward cursors
 * of this list, and cursors of different lists or directions never compare equal.
 */
#pragma once

#include "core/platform/TCvList.h"

#include <list>

namespace TS50
{

// The linked form of the engine list: removing an element leaves iterators to every other
// element valid, so a walk may remove the element it stands on (after stepping past it).
template <class T> class TCvLinkList : public TCvList<T>
{
public:
    using TIterator = typename TCvList<T>::TIterator;
    using TCompare = typename TCvList<T>::TCompare;

    TIterator Begin() override { return MakeForward(mItems.begin()); }
    TIterator End() override { return MakeForward(mItems.end()); }
    TIterator RBegin() override { return MakeReverse(mItems.rbegin()); }
    TIterator REnd() override { return MakeReverse(mItems.rend()); }

    T& Front() override { return mItems.front(); }
    T& Back() override { return mItems.back(); }
    void PushBack(const T& value) override { mItems.push_back(value); }
    void PushFront(const T& value) override { mItems.push_front(value); }
    // An empty list is left as it is.
    void PopFront() override
    {
        if (!mItems.empty())
            mItems.pop_front();
    }
    TIterator Erase(const TIterator& at) override
    {
        // A reverse cursor, a cursor from another list or End() itself fails this test and gives
        // End() with nothing removed.
        const auto* cursor = dynamic_cast<const TForwardCursor*>(at.Cursor());
        if (!cursor || cursor->mOwner != this || cursor->mPos == mItems.end())
            return End();
        // std::list::erase returns the position after the removed element, which becomes the
        // returned iterator.
        return MakeForward(mItems.erase(cursor->mPos));
    }
    void Clear() override { mItems.clear(); }
    size_t Size() const override { return mItems.size(); }
    // std::list::sort is stable, as TCvList::Sort requires.
    void Sort(const TCompare& less) override { mItems.sort(less); }

private:
    using TList = std::list<T>;

    template <class It> class TStdCursor : public TCvList<T>::TCursor
    {
    public:
        TStdCursor(const TCvLinkList* owner, It pos) : mOwner(owner), mPos(pos) {}
        // The cursor has to stand on an element; nothing here checks against the end.
        T& Get() const override { return *mPos; }
        void Advance() override { ++mPos; }
        bool Equals(const typename TCvList<T>::TCursor& other) const override
        {
            const auto* o = dynamic_cast<const TStdCursor*>(&other);
            return o && o->mOwner == mOwner && o->mPos == mPos;
        }
        std::unique_ptr<typename TCvList<T>::TCursor> Clone() const override
        {
            return std::make_unique<TStdCursor>(*this);
        }

        const TCvLinkList* mOwner;
        It mPos;
    };
    using TForwardCursor = TStdCursor<typename TList::iterator>;
    using TReverseCursor = TStdCursor<typename TList::reverse_iterator>;

    TIterator MakeForward(typename TList::iterator pos)
    {
        return TIterator(std::make_unique<TForwardCursor>(this, pos));
    }
    TIterator MakeReverse(typename TList::reverse_iterator pos)
    {
        return TIterator(std::make_unique<TReverseCursor>(this, pos));
    }

    TList mItems;
};

} // namespace TS50
