/*
 * Checks two list containers, one linked by nodes and one backed by a vector, against the same
 * expectations through the shared TCvList<int> interface. It then tests what only one form does:
 * the linked list keeps iterators to other elements valid across erasures, and the vector list
 * gives indexed access. Forward and Backward flatten a list into a std::vector, so a whole order
 * is compared in one assertion. A last test checks the ASCII digit test from CharTypes.
 */
#include "core/platform/CharTypes.h"
#include "core/platform/TCvLinkList.h"
#include "core/platform/TCvVectorList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace TS50;

namespace
{

// Walks from Begin to End and copies each element, giving the front-to-back order; End is read
// once, before the loop starts.
template <class T> std::vector<T> Forward(TCvList<T>& list)
{
    std::vector<T> out;
    for (auto it = list.Begin(), end = list.End(); it != end; ++it)
        out.push_back(*it);
    return out;
}

// Does the same walk over RBegin to REnd, so a list holding 1, 2, 3 yields 3, 2, 1.
template <class T> std::vector<T> Backward(TCvList<T>& list)
{
    std::vector<T> out;
    for (auto it = list.RBegin(), end = list.REnd(); it != end; ++it)
        out.push_back(*it);
    return out;
}

// Both forms behave the same through the abstract interface.
template <class L> class ListForms : public testing::Test
{
};
using Forms = testing::Types<TCvLinkList<int>, TCvVectorList<int>>;
// Each TYPED_TEST below runs once for every type in Forms, with TypeParam bound to that type.
TYPED_TEST_SUITE(ListForms, Forms);

} // namespace

TYPED_TEST(ListForms, CommonOperations)
{
    TypeParam concrete;
    // Calls go through this base-class reference, so the test exercises the virtual interface
    // rather than the concrete type's own members.
    TCvList<int>& list = concrete;
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Begin(), list.End());
    EXPECT_EQ(list.RBegin(), list.REnd());
    list.PopFront(); // on an empty list: nothing happens

    list.PushBack(2);
    list.PushBack(3);
    list.PushFront(1);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Backward(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.Front(), 1);
    EXPECT_EQ(list.Back(), 3);
    EXPECT_EQ(list.Size(), 3u);

    // A copied iterator moves independently of the original.
    auto a = list.Begin();
    auto b = a;
    ++b;
    EXPECT_EQ(*a, 1);
    EXPECT_EQ(*b, 2);
    EXPECT_NE(a, b);

    // Erase returns the iterator after the removed element, so erasing 2 from 1, 2, 3 lands on 3.
    auto next = list.Erase(list.Find(2));
    EXPECT_EQ(*next, 3);
    // Erasing End, or Find's not-found result, returns End and removes nothing.
    EXPECT_EQ(list.Erase(list.End()), list.End());
    EXPECT_EQ(list.Erase(list.Find(42)), list.End());
    TypeParam other;
    other.PushBack(1);
    EXPECT_EQ(list.Erase(other.Begin()), list.End()); // another list's iterator: refused
    // The refused erase must also leave the other list untouched.
    EXPECT_EQ(other.Size(), 1u);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 3}));

    list.PopFront();
    EXPECT_EQ(Forward(list), (std::vector<int>{3}));
    int sum = 0;
    for (int v : list)
        sum += v;
    EXPECT_EQ(sum, 3);
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.Begin(), list.End());
}

TYPED_TEST(ListForms, SortIsStable)
{
    // Sorted by the tens only: equal keys must keep their insertion order.
    TypeParam list;
    for (int v : {31, 12, 33, 11, 35, 14, 20, 32})
        list.PushBack(v);
    // The comparator looks only at a / 10, so 31, 33, 35 and 32 share key 3 and must stay in that
    // input order, giving 12, 11, 14, 20, 31, 33, 35, 32.
    list.Sort([](int a, int b) { return a / 10 < b / 10; });
    EXPECT_EQ(Forward(list), (std::vector<int>{12, 11, 14, 20, 31, 33, 35, 32}));
}

TEST(LinkList, ErasingKeepsOtherIteratorsValid)
{
    TCvLinkList<std::shared_ptr<std::string>> list;
    for (const char* s : {"a", "b", "c", "d"})
        list.PushBack(std::make_shared<std::string>(s));

    auto atA = list.Begin();
    auto atC = list.Begin();
    ++atC;
    ++atC;
    auto atD = atC;
    ++atD;

    // Removing b and then c (through its own iterator) leaves a and d where they were.
    auto atB = atA;
    ++atB;
    list.Erase(atB);
    auto afterC = list.Erase(atC);
    EXPECT_EQ(afterC, atD);
    EXPECT_EQ(**atA, "a");
    EXPECT_EQ(**atD, "d");
    ++atA;
    EXPECT_EQ(atA, atD);
    list.PushFront(std::make_shared<std::string>("z"));
    list.PopFront();
    EXPECT_EQ(**atD, "d");
    EXPECT_EQ(list.Size(), 2u);

    // Removing while walking: step past the element, then erase it.
    TCvLinkList<int> numbers;
    for (int i = 0; i < 10; ++i)
        numbers.PushBack(i);
    for (auto it = numbers.Begin(); it != numbers.End();)
    {
        auto here = it;
        ++it;
        if (*here % 2 == 0)
            numbers.Erase(here);
    }
    EXPECT_EQ(Forward<int>(numbers), (std::vector<int>{1, 3, 5, 7, 9}));
}

TEST(VectorList, IndexedAccessKeepsAppendOrder)
{
    struct Key
    {
        int frame;
        float value;
    };
    TCvVectorList<Key> keys;
    keys.PushBack({0, 1.0f});
    keys.PushBack({10, 2.0f});
    keys.PushBack({5, 3.0f});
    ASSERT_EQ(keys.Size(), 3u);
    EXPECT_EQ(keys[1].frame, 10);
    EXPECT_EQ(keys[2].value, 3.0f);
    keys[2].value = 4.0f;
    EXPECT_EQ(keys.Back().value, 4.0f);
}

TEST(CharTypes, IsDigitAscii)
{
    // Starting at -1 also checks a negative argument, and only '0' through '9' may answer true
    // across the whole range; << c prints the failing value.
    for (int c = -1; c < 0x2000; ++c)
        EXPECT_EQ(IsDigitAscii(c), c >= '0' && c <= '9') << c;
    EXPECT_FALSE(IsDigitAscii(0x0663)); // ARABIC-INDIC DIGIT THREE
    EXPECT_FALSE(IsDigitAscii(0xFF13)); // FULLWIDTH DIGIT THREE
}
