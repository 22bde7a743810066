// Packing 2,000 images of mixed sizes onto 2048 x 2048 atlas pages, page after page until all
// are placed. There is no bare library that packs: the figure printed beside it is sorting the
// same images once by the packer's size order, the one step both share (the packer sorts once
// per page and then searches free rectangles for every image), so the ratio says how much the
// placing costs over its sort, not an overhead over the same work. Prints the pages used and
// the fill ratio of the pages.

#include "BenchRatio.h"
#include "core/render/AtlasPacker.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace TS50;

namespace
{

constexpr int kImageCount = 2000;
constexpr int kPageSize = 2048;

// Mostly small sprites and icons, some medium panels, a few large backgrounds; a tenth may
// not be turned.
std::vector<TImageInfo> MixedImages()
{
    std::mt19937 random(2024);
    std::vector<TImageInfo> images(kImageCount);
    for (TImageInfo& image : images)
    {
        const int kind = int(random() % 100);
        const int limit = kind < 70 ? 64 : kind < 95 ? 256 : 700;
        image.right = 8 + int(random() % unsigned(limit));
        image.bottom = 8 + int(random() % unsigned(limit));
        image.noRotate = random() % 10 == 0;
    }
    return images;
}

struct PackResult
{
    int pages = 0;
    double fill = 0;
};

PackResult PackAll(std::vector<TImageInfo>& images)
{
    std::vector<TImageInfo*> left;
    for (TImageInfo& image : images)
    {
        image.right -= image.left;
        image.bottom -= image.top;
        image.left = image.top = 0;
        image.rotated = false;
        left.push_back(&image);
    }
    PackResult result;
    double area = 0;
    while (!left.empty())
    {
        const int placed = PackImages(TRect(0, 0, kPageSize, kPageSize), left);
        if (placed == 0)
            break;
        for (int i = 0; i < placed; ++i)
            area += double(left[size_t(i)]->Width()) * left[size_t(i)]->Height();
        left.erase(left.begin(), left.begin() + placed);
        // Rejected images turn back before they try the next page.
        for (TImageInfo* image : left)
            if (image->rotated)
            {
                std::swap(image->left, image->top);
                std::swap(image->right, image->bottom);
                image->rotated = false;
            }
        ++result.pages;
    }
    result.fill = area / (double(result.pages) * kPageSize * kPageSize);
    return result;
}

void PackMixedImages(benchmark::State& state)
{
    std::vector<TImageInfo> images = MixedImages();
    PackResult result;
    for (auto _ : state)
        result = PackAll(images);
    state.SetItemsProcessed(state.iterations() * kImageCount);
    state.counters["pages"] = result.pages;
    state.counters["fill"] = result.fill;
}
BENCHMARK(PackMixedImages)->Unit(benchmark::kMillisecond);

void SortMixedImagesRaw(benchmark::State& state)
{
    std::vector<TImageInfo> images = MixedImages();
    std::vector<TImageInfo*> list;
    for (TImageInfo& image : images)
        list.push_back(&image);
    for (auto _ : state)
    {
        std::vector<TImageInfo*> sorted = list;
        std::stable_sort(sorted.begin(), sorted.end(), CompareImageSize);
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * kImageCount);
}
BENCHMARK(SortMixedImagesRaw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"PackMixedImages", "SortMixedImagesRaw"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "atlas packing, NOT the same work as its floor: packing every page / "
                       "sorting the same images once (time per image)",
                       16, 18);
    benchmark::Shutdown();
    return 0;
}
