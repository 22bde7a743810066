#pragma once

// Places rectangular images on an atlas page: a binary split tree over the page, filled
// largest image first, which may turn an image by a quarter turn to make it fit and leaves a
// one-pixel gutter between neighbours. It sees only sizes and places, never pixels.

#include "core/platform/TRect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TS50
{

// An image as the packer sees it; the atlas extends it with its texture.
struct TImageInfo
{
    virtual ~TImageInfo() = default;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }

    // Before packing left = top = 0; after a successful insert, the place on the page. A
    // rotated image's rectangle has the turned width and height.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool rotated = false;  // stored turned by a quarter turn
    bool noRotate = false; // must not be turned
};

// A node of the split tree: an area, two children after a split, or one occupant.
class TAtlasNode
{
public:
    TAtlasNode(int32_t x0_, int32_t y0_, int32_t x1_, int32_t y1_)
        : x0(x0_), y0(y0_), x1(x1_), y1(y1_)
    {
    }

    // The node that received the image, or null. A split made on the way stays even when the
    // image fails further down; its halves serve later images.
    TAtlasNode* Insert(TImageInfo* image);

    int32_t x0, y0, x1, y1;
    std::unique_ptr<TAtlasNode> first, second;
    TImageInfo* occupant = nullptr; // not owned

private:
    // Cuts at c and returns the first half, or null when c is larger than the node.
    TAtlasNode* CutVertically(int32_t c);
    TAtlasNode* CutHorizontally(int32_t c);
    TAtlasNode* Occupy(TImageInfo* image, bool rotated);
};

// Sort order of the packer: (longer side, shorter side) for an image that may be turned,
// (height, width) for one that may not; a before b when its key is smaller.
bool CompareImageSize(const TImageInfo* a, const TImageInfo* b);

// Packs into `area`; returns the number placed. The vector keeps every pointer: the placed
// images first in tree order, then the rejected ones in the order they were rejected.
int PackImages(const TRect& area, std::vector<TImageInfo*>& images);

// Appends the occupants of a tree: a node's own, then its first subtree, then its second.
void CollectPlacedImages(const TAtlasNode* node, std::vector<TImageInfo*>& out);

} // namespace TS50
