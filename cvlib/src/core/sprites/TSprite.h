#pragma once

// The node of the engine's 2D scene graph: an optional image, a placement relative to the
// parent, a layer and children kept in layer order. Children on negative layers are drawn
// under the node's own image, the others over it. A tree is drawn, measured and hit-tested
// from its root with the parent's draw description. Sprites live in shared pointers; a child
// points back to its parent with a plain pointer, which the parent clears when it lets go.

#include "core/platform/ClassId.h"
#include "core/platform/TCvLinkList.h"
#include "core/platform/TRect.h"
#include "core/render/TDrawSpec.h"

#include <memory>

namespace TS50
{

class TTexture;
class TSprite;

using TSpritePtr = std::shared_ptr<TSprite>;
using TSpriteList = TCvLinkList<TSpritePtr>;

// Bounds of a subtree with nothing to draw; any union replaces them.
inline constexpr TRect kEmptySpriteBounds{10000000, 10000000, -10000000, -10000000};

class TSprite : public std::enable_shared_from_this<TSprite>
{
public:
    static TClassId ClassId();
    static TSpritePtr Create(int layer, const std::shared_ptr<TTexture>& drawable = nullptr);

    explicit TSprite(int layer);
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    virtual const char* GetClassName() const { return "TSprite"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual bool IsA(TClassId id) const { return IsKindOf(id); }
    // depth counts the levels of children still to draw: 0 draws the node alone, a negative
    // depth the whole subtree.
    virtual void Draw(const TDrawSpec& parent, int depth);
    virtual bool RemoveChild(const TSpritePtr& child);
    // Hidden children count: the bounds are of the whole subtree.
    virtual TRect& GetBounds(TRect& out, const TDrawSpec& parent, int depth);
    // A negative alphaThreshold tests the bounds alone; otherwise the subtree is rendered
    // around the point and hits where its alpha reaches the threshold.
    virtual bool HitTest(int x, int y, const TDrawSpec& parent, int alphaThreshold, int depth);
    virtual void SetDrawable(const std::shared_ptr<TTexture>& drawable);
    virtual void SortChildren();
    virtual void DrawSelf(const TDrawSpec& world);

    void SetLayer(int layer, bool noResort = false);
    void SetVisible(bool visible) { mVisible = visible; }
    // A child already here keeps its place; one of another parent moves here.
    void AddChild(const TSpritePtr& child, bool noSort = false);
    std::shared_ptr<TTexture> GetDrawable() const { return mDrawable; }

    // The framework's wrappers read and write these directly; the position is the
    // placement's translation row.
    TSprite* mParent = nullptr;
    bool mVisible = true;
    int mLayer = 0;
    TDrawSpec mLocal;

    // In layer order (unless a relayering asked for no resort).
    TSpriteList& Children() { return *mChildren; }

protected:
    // The children with negative layers (before == true) or the others, each with depth - 1.
    void DrawChildren(const TDrawSpec& world, int depth, bool before);
    // The children's bounds merged into out.
    void UnionChildBounds(TRect& out, const TDrawSpec& world, int depth);

    std::shared_ptr<TTexture> mDrawable;
    std::unique_ptr<TSpriteList> mChildren;
};

// The number of live sprites of every kind (also in the setting "current_sprite_count").
int GetLiveSpriteCount();
// The alpha a hit needs on a display with (sixteenBit) or without four-bit alpha.
int AdjustHitThreshold(int alphaThreshold, bool sixteenBit);

} // namespace TS50
