#pragma once

// The base of every game window: the root, the GUI elements, the menus and screens and the
// level. It is the game's own window tree, apart from the engine's: a window has a centre
// position, a size, a name, a layer, a modal flag, owned children, an optional click action
// (not owned) and an optional white fade overlay, and passes updates, scene membership and
// mouse events down to its children. Windows draw nothing themselves: their sprites live in
// the game scene.
//
// Windows are never deleted while the tree is being updated: closing marks them and the
// sweep (RemoveClosedChildren) at the end of the step deletes them.

#include "core/platform/TString.h"
#include "game/framework/TVec2i.h"

#include <memory>
#include <vector>

namespace TS50
{

class fncButtonAction;
class kxCAttributeSet;
class kxISprite;

class kxCWindow
{
public:
    static constexpr const char* kFadeImage = "gui/graphics/misc/fade.png";

    explicit kxCWindow(bool modal = false);
    kxCWindow(const kxCWindow&) = delete;
    kxCWindow& operator=(const kxCWindow&) = delete;

    // The fade overlay, then every child, in child order.
    virtual void RemoveFromScene();
    virtual void AddToScene();
    virtual void Update(int ms);
    virtual void ForwardToChildren(void* argument);
    // Moves this window and its children by the same offset; grandchildren move only as far
    // as the children's own SetPosition takes them.
    virtual void MoveTo(const TVec2i& position);
    // Children are asked from the last (the front-most) to the first; the first that takes
    // the event ends the search. When none does, a modal window takes it anyway.
    virtual bool OnMouseDown(const TVec2i& position);
    virtual bool OnMouseMove(const TVec2i& position);
    virtual bool OnMouseUp(const TVec2i& position);
    virtual bool IsRadioButton() { return false; }
    virtual void SetAction(fncButtonAction* action) { mAction = action; }
    // "name", "xPos", "yPos" (relative to the parent until OffsetByParent), "width" and
    // "height" (only while the width is still 0: an image may have sized the window), and
    // "fadeAlphaPercentage" (1 or more makes the overlay).
    virtual void LoadAttributes(kxCAttributeSet* attributes);
    // Moves the fade overlay along; children stay.
    virtual void SetPosition(const TVec2i& position);
    // Out of the scene, the children deleted, then out of the parent.
    virtual ~kxCWindow();

    void SetName(const TString& name) { mName = name; }
    TString GetName() const { return mName; }
    // This window or the first match depth first, in child order; null when none.
    kxCWindow* FindByName(const TString& name);
    // The modal window with the highest layer in this subtree. At equal layers a descendant
    // beats its ancestor and an earlier child beats a later one. Without withExcluded, an
    // excluded window and its subtree do not count.
    kxCWindow* FindTopModal(bool withExcluded = true);
    // The highest layer in this subtree; -2 for a closing or excluded window, whose children
    // are not looked at.
    int GetTopLayer();
    // True when other is this window or one of its ancestors.
    bool IsDescendantOf(const kxCWindow* other) const;
    // Turns layout positions into screen positions: this window's own parent (else parent)
    // is added to its position, then each child does the same with its own parent.
    void OffsetByParent(kxCWindow* parent);
    // Appends child (taking ownership) and makes this its parent.
    void AddChild(kxCWindow* child);
    // Erases every occurrence and clears the child's parent link; the child is not deleted.
    void RemoveChild(kxCWindow* child);
    void DeleteChildren();
    // Deletes closing children, keeping one that waits for the fade until the screen fade
    // has covered the screen; goes down into the children that stay open.
    void RemoveClosedChildren();
    // The white overlay over the window's rectangle at percentage opacity, on layer.
    void CreateFadeSprite(int percentage, int layer);
    // The overlay's opacity in percent; a window without an overlay gets one on its layer.
    void SetFadeAlpha(int percentage);

    const TVec2i& GetPosition() const { return mPosition; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    void SetSize(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }
    bool IsModal() const { return mModal; }
    void SetModal(bool modal) { mModal = modal; }
    const std::vector<kxCWindow*>& GetChildren() const { return mChildren; }
    fncButtonAction* GetAction() const { return mAction; }
    kxCWindow* GetParent() const { return mParent; }
    int GetLayer() const { return mLayer; }
    void SetLayer(int layer) { mLayer = layer; }
    bool HasFadeOverlay() const { return mHasFadeOverlay; }
    const std::shared_ptr<kxISprite>& GetFadeOverlay() const { return mFadeOverlay; }
    int GetFadePercentage() const { return mFadePercentage; }
    bool IsClosing() const { return mClosing; }
    void SetClosing(bool closing) { mClosing = closing; }
    bool IsWaitingForFade() const { return mWaitForFade; }
    void SetWaitForFade(bool wait) { mWaitForFade = wait; }
    // Left out of GetTopLayer (the screen fade and its input blocker).
    bool IsExcluded() const { return mExcluded; }
    void SetExcluded(bool excluded) { mExcluded = excluded; }

protected:
    TVec2i mPosition;
    int mWidth = 0;
    int mHeight = 0;
    bool mModal;
    TString mName;
    std::vector<kxCWindow*> mChildren;
    fncButtonAction* mAction = nullptr;
    kxCWindow* mParent = nullptr;
    int mLayer = -1;
    bool mHasFadeOverlay = false;
    std::shared_ptr<kxISprite> mFadeOverlay;
    bool mClosing = false;
    bool mWaitForFade = false;
    bool mExcluded = false;
    int mFadePercentage = 0;
};

} // namespace TS50
