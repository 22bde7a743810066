/*
 * Checks PackImages and its sort order CompareImageSize. The Pack helper gives each TImageInfo its
 * size as right and bottom. PackImages then writes the placed rectangle and the rotated flag back
 * into each image, reorders the pointer list so the placed images come first, and returns how many
 * it placed. The tests cover turning images to fit, the noRotate flag, the one-pixel gutter
 * between images, and the ordering of images with equal sizes.
 */
#include "core/render/AtlasPacker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace TS50
{
namespace
{

// One image's outcome: a zero rectangle stands for rejection.
struct Placed
{
    TRect rect;
    bool rotated;
};

// Packs images of the given sizes; the result follows the input order, with a zero rectangle
// for each image that was rejected.
std::vector<Placed> Pack(const TRect& area, const std::vector<std::vector<int>>& sizes,
                         int* placedCount = nullptr)
{
    // The images are sized before any pointer is taken, so the vector never reallocates and the
    // pointers in list stay valid.
    std::vector<TImageInfo> images(sizes.size());
    std::vector<TImageInfo*> list;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        images[i].right = sizes[i][0];
        images[i].bottom = sizes[i][1];
        // An optional third number, if non-zero, forbids turning the image.
        images[i].noRotate = sizes[i].size() > 2 && sizes[i][2] != 0;
        list.push_back(&images[i]);
    }
    const int placed = PackImages(area, list);
    if (placedCount)
        *placedCount = placed;
    // Every pointer is kept; the placed ones come first.
    EXPECT_EQ(list.size(), images.size());
    std::vector<Placed> result;
    for (size_t i = 0; i < images.size(); ++i)
    {
        // Looks up each image's new position in the reordered list; positions before the returned
        // count are the placed ones.
        const auto at = std::find(list.begin(), list.end(), &images[i]) - list.begin();
        EXPECT_LT(size_t(at), list.size());
        const bool isPlaced = at < placed;
        result.push_back(
            {isPlaced ? TRect(images[i].left, images[i].top, images[i].right, images[i].bottom)
                      : TRect(0, 0, 0, 0),
             images[i].rotated});
    }
    return result;
}

TEST(AtlasPackerTest, PlacesTurnsAndRejects)
{
    struct Case
    {
        const char* what;
        TRect area;
        std::vector<std::vector<int>> sizes;
        std::vector<Placed> expected;
    };
    // The gutter cases: two 64-pixel images side by side need 64 + 1 + 64 = 129 pixels, more than
    // 128. With 136 there is room, and the second and third images start at 65.
    const Case cases[] = {
        {"one wide image, unturned", {0, 0, 128, 128}, {{100, 10}}, {{{0, 0, 100, 10}, false}}},
        {"one tall image turned to fit", {0, 0, 128, 64}, {{10, 100}}, {{{0, 0, 100, 10}, true}}},
        {"a tall image that may not turn does not fit",
         {0, 0, 128, 64},
         {{10, 100, 1}},
         {{{0, 0, 0, 0}, false}}},
        {"image as large as the area, no cut",
         {5, 7, 69, 71},
         {{64, 64}},
         {{{5, 7, 69, 71}, false}}},
        {"two 64-pixel images need 129 pixels with the gutter",
         {0, 0, 128, 128},
         {{64, 64}, {64, 64}, {64, 64}},
         // Equal sizes keep their order in the sort, so the last one goes in first.
         {{{0, 0, 0, 0}, false}, {{0, 0, 0, 0}, false}, {{0, 0, 64, 64}, false}}},
        {"with room for the gutters all three fit",
         {0, 0, 136, 136},
         {{64, 64}, {64, 64}, {64, 64}},
         {{{65, 0, 129, 64}, false}, {{0, 65, 64, 129}, false}, {{0, 0, 64, 64}, false}}},
    };
    for (const Case& c : cases)
    {
        int placed = 0;
        const std::vector<Placed> result = Pack(c.area, c.sizes, &placed);
        int expectedPlaced = 0;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(result[i].rect, c.expected[i].rect) << c.what << " #" << i;
            EXPECT_EQ(result[i].rotated, c.expected[i].rotated) << c.what << " #" << i;
            // A rejected image has right 0, so this counts the images the case expects to be
            // placed.
            expectedPlaced += c.expected[i].rect.right != 0;
        }
        EXPECT_EQ(placed, expectedPlaced) << c.what;
    }
}

TEST(AtlasPackerTest, SortKeyAndOrderOfTheResult)
{
    TImageInfo tall, square;
    tall.right = 10;
    tall.bottom = 200;
    // noRotate keeps the tall image from being turned, which gives the (200, 10) key noted here.
    tall.noRotate = true; // key (200, 10)
    square.right = 150;
    square.bottom = 150; // key (150, 150)
    // true means square sorts below tall, because 150 < 200 on the first part of the key.
    EXPECT_TRUE(CompareImageSize(&square, &tall));
    EXPECT_FALSE(CompareImageSize(&tall, &square));

    // The larger key goes in first and takes the corner.
    std::vector<TImageInfo*> list = {&square, &tall};
    EXPECT_EQ(PackImages(TRect(0, 0, 400, 400), list), 2);
    EXPECT_EQ(tall.left, 0);
    EXPECT_EQ(tall.top, 0);
    // The reordered list puts tall first even though square came first on input.
    EXPECT_EQ(list[0], &tall);
}

TEST(AtlasPackerTest, PlacedImagesNeverOverlapAndKeepAGutter)
{
    std::vector<std::vector<int>> sizes;
    for (int i = 0; i < 300; ++i)
        sizes.push_back({4 + (i * 37) % 90, 4 + (i * 53) % 70, i % 7 == 0});
    int placed = 0;
    const std::vector<Placed> result = Pack(TRect(0, 0, 512, 512), sizes, &placed);
    EXPECT_GT(placed, 30);
    int counted = 0;
    for (size_t i = 0; i < result.size(); ++i)
    {
        const TRect& a = result[i].rect;
        if (a.right == 0)
            continue;
        ++counted;
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= 512 && a.bottom <= 512);
        const int w = a.right - a.left, h = a.bottom - a.top;
        const bool turned = result[i].rotated;
        // A turned image has its width and height swapped, so the sides are compared the other way
        // round.
        EXPECT_EQ(turned ? h : w, sizes[i][0]);
        EXPECT_EQ(turned ? w : h, sizes[i][1]);
        EXPECT_TRUE(!turned || sizes[i][2] == 0);
        for (size_t j = 0; j < i; ++j)
        {
            const TRect& b = result[j].rect;
            if (b.right == 0)
                continue;
            // Grown by the one-pixel gutter, two placed images still do not meet.
            const bool apart = a.right + 1 <= b.left || b.right + 1 <= a.left ||
                               a.bottom + 1 <= b.top || b.bottom + 1 <= a.top;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    // The number of non-zero rectangles must match the count PackImages returned.
    EXPECT_EQ(counted, placed);
}

} // namespace
} // namespace TS50
