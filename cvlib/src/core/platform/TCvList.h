#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace TS50
{

// The engine's abstract list. Iteration goes through iterator objects whose position is a
// polymorphic cursor of the concrete list, so code written against TCvList works with the
// linked and the array form alike.
template <class T> class TCvList
{
public:
    // The position of an iterator inside one concrete list.
    class TCursor
    {
    public:
        virtual ~TCursor() = default;
        virtual T& Get() const = 0;
        virtual void Advance() = 0;
        virtual bool Equals(const TCursor& other) const = 0;
        virtual std::unique_ptr<TCursor> Clone() const = 0;
    };

    // A forward or reverse iterator (the list decides which by the cursor it hands out).
    // Copying an iterator clones its cursor.
    class TIterator
    {
    public:
        TIterator() = default;
        explicit TIterator(std::unique_ptr<TCursor> cursor) : mCursor(std::move(cursor)) {}
        TIterator(const TIterator& o) : mCursor(o.mCursor ? o.mCursor->Clone() : nullptr) {}
        TIterator(TIterator&&) noexcept = default;
        TIterator& operator=(const TIterator& o)
        {
            if (this != &o)
                mCursor = o.mCursor ? o.mCursor->Clone() : nullptr;
            return *this;
        }
        TIterator& operator=(TIterator&&) noexcept = default;

        T& operator*() const { return mCursor->Get(); }
        T* operator->() const { return &mCursor->Get(); }
        TIterator& operator++()
        {
            mCursor->Advance();
            return *this;
        }
        bool operator==(const TIterator& o) const
        {
            if (!mCursor || !o.mCursor)
                return !mCursor && !o.mCursor;
            return mCursor->Equals(*o.mCursor);
        }

        const TCursor* Cursor() const { return mCursor.get(); }

    private:
        std::unique_ptr<TCursor> mCursor;
    };

    using TCompare = std::function<bool(const T&, const T&)>;

    virtual ~TCvList() = default;

    virtual TIterator Begin() = 0;
    virtual TIterator End() = 0;
    virtual TIterator RBegin() = 0;
    virtual TIterator REnd() = 0;

    virtual T& Front() = 0;
    virtual T& Back() = 0;
    virtual void PushBack(const T& value) = 0;
    virtual void PushFront(const T& value) = 0;
    virtual void PopFront() = 0;
    // Removes the element at a forward iterator of this list and returns the iterator to the
    // next one; an iterator that is not a valid element position of this list changes nothing
    // and gives End().
    virtual TIterator Erase(const TIterator& at) = 0;
    virtual void Clear() = 0;
    virtual size_t Size() const = 0;
    bool Empty() const { return Size() == 0; }

    // The first element equal to value, or End().
    TIterator Find(const T& value)
    {
        TIterator it = Begin();
        for (const TIterator end = End(); it != end; ++it)
            if (*it == value)
                break;
        return it;
    }

    // Stable: elements that compare equal keep their order. less(a, b) is true when a goes
    // before b.
    virtual void Sort(const TCompare& less) = 0;

    // Range-for over the list.
    TIterator begin() { return Begin(); }
    TIterator end() { return End(); }
};

} // namespace TS50
