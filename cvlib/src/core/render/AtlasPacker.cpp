/*
 * Packs image rectangles into a page by recursive splitting. PackImages sorts the images, feeds
 * them largest first to Insert on a root node covering the area, and collects the occupants back
 * into the caller's vector. Insert descends into a split node, occupies a free leaf of exactly the
 * image's size (as is or turned), or cuts the leaf and retries in its first half. The tree lives
 * only for one PackImages call, and the images keep the coordinates written into them.
 */
#include "core/render/AtlasPacker.h"

#include <algorithm>
#include <utility>

namespace TS50
{

namespace
{

std::pair<int32_t, int32_t> SizeKey(const TImageInfo* image)
{
    const int32_t w = image->Width(), h = image->Height();
    if (image->noRotate)
        return {h, w};
    return {std::max(w, h), std::min(w, h)};
}

} // namespace

bool CompareImageSize(const TImageInfo* a, const TImageInfo* b)
{
    return SizeKey(a) < SizeKey(b);
}

TAtlasNode* TAtlasNode::Occupy(TImageInfo* image, bool rotated)
{
    // The image takes the node's whole rectangle, which is why Insert occupies a node only on an
    // exact size match.
    occupant = image;
    image->left = x0;
    image->top = y0;
    image->right = x1;
    image->bottom = y1;
    image->rotated = rotated;
    return this;
}

// The pixel column (or row) between the two halves belongs to neither: the gutter.
TAtlasNode* TAtlasNode::CutVertically(int32_t c)
{
    if (c > x1 - x0)
        return nullptr;
    // Example: a node spanning x 0..100 cut at 30 gives halves 0..30 (width 30) and 31..100 (width
    // 69).
    first = std::make_unique<TAtlasNode>(x0, y0, x0 + c, y1);
    second = std::make_unique<TAtlasNode>(x0 + c + 1, y0, x1, y1);
    return first.get();
}

TAtlasNode* TAtlasNode::CutHorizontally(int32_t c)
{
    if (c > y1 - y0)
        return nullptr;
    first = std::make_unique<TAtlasNode>(x0, y0, x1, y0 + c);
    second = std::make_unique<TAtlasNode>(x0, y0 + c + 1, x1, y1);
    return first.get();
}

TAtlasNode* TAtlasNode::Insert(TImageInfo* image)
{
    const int32_t nw = x1 - x0, nh = y1 - y0;
    const int32_t iw = image->Width(), ih = image->Height();
    const int32_t longSide = std::max(iw, ih), shortSide = std::min(iw, ih);

    // A loose first test: a turnable image is refused only when its long side exceeds both node
    // sides. Images that pass but still do not fit are refused further down, when a cut returns
    // null.
    if (image->noRotate ? (iw > nw || ih > nh) : (longSide > nw && longSide > nh))
        return nullptr;
    if (first)
    {
        TAtlasNode* placed = first->Insert(image);
        return placed ? placed : second->Insert(image);
    }
    if (occupant)
        return nullptr;
    if (iw == nw && ih == nh)
        return Occupy(image, false);

    // Example: a 64x100 node and a turnable 20x64 image. nw equals the long side, so the node is
    // cut horizontally at 20, and the 64x20 first half then takes the image turned.
    TAtlasNode* half;
    if (image->noRotate)
        half = nw - iw > nh - ih ? CutVertically(iw) : CutHorizontally(ih);
    else if (iw == nh && ih == nw)
        return Occupy(image, true);
    else if (nw == longSide)
        half = CutHorizontally(shortSide);
    else if (nh == longSide)
        half = CutVertically(shortSide);
    // Cut across the long side when the image takes most of it, so the rest stays one piece.
    else if (nw > longSide && 6 * nw / 10 < longSide)
        half = CutVertically(longSide);
    else if (nh > longSide && 6 * nh / 10 < longSide)
        half = CutHorizontally(longSide);
    else
        half = nw >= nh ? CutVertically(longSide) : CutHorizontally(longSide);
    // Only the first half is tried; the second is left for later images.
    return half ? half->Insert(image) : nullptr;
}

void CollectPlacedImages(const TAtlasNode* node, std::vector<TImageInfo*>& out)
{
    // The second child is walked in a loop, the first by recursion, so a long chain of
    // second halves does not deepen the stack.
    for (; node; node = node->second.get())
    {
        if (node->occupant)
            out.push_back(node->occupant);
        CollectPlacedImages(node->first.get(), out);
    }
}

int PackImages(const TRect& area, std::vector<TImageInfo*>& images)
{
    TAtlasNode root(area.left, area.top, area.right, area.bottom);
    std::vector<TImageInfo*> sorted = images;
    // Sorted ascending and popped from the back, so the largest key goes first. Among equal keys,
    // the one later in the input goes first.
    std::stable_sort(sorted.begin(), sorted.end(), CompareImageSize);

    std::vector<TImageInfo*> rejected;
    while (!sorted.empty())
    {
        TImageInfo* image = sorted.back();
        sorted.pop_back();
        if (!root.Insert(image))
            rejected.push_back(image);
    }
    images.clear();
    CollectPlacedImages(&root, images);
    const int placed = int(images.size());
    images.insert(images.end(), rejected.begin(), rejected.end());
    return placed;
}

} // namespace TS50
