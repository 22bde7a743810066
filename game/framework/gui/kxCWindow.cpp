/*
 * A window tree in which each window owns its children through raw pointers and keeps a link to
 * its parent. Scene membership, updates and mouse events pass down the tree, and modal and layer
 * queries walk each subtree. Deletion runs from the destructor: the window leaves the scene,
 * deletes its children, then unlinks from its parent. Windows marked closing are deleted later by
 * the RemoveClosedChildren sweep. An optional fade overlay sprite covers the window's rectangle.
 */
#include "game/framework/gui/kxCWindow.h"

#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxIColour.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <algorithm>

namespace TS50
{

kxCWindow::kxCWindow(bool modal) : mModal(modal) {}

kxCWindow::~kxCWindow()
{
    // Qualified because derived parts are already destroyed at this point. The children are taken
    // out of the scene here before DeleteChildren deletes them.
    kxCWindow::RemoveFromScene();
    DeleteChildren();
    // Unlinking keeps the parent's list free of a dangling pointer. RemoveClosedChildren relies on
    // this to shrink the vector.
    if (mParent)
        mParent->RemoveChild(this);
}

void kxCWindow::RemoveFromScene()
{
    if (mHasFadeOverlay && mFadeOverlay)
        mFadeOverlay->RemoveFromScene();
    for (kxCWindow* child : mChildren)
        child->RemoveFromScene();
}

void kxCWindow::AddToScene()
{
    if (mHasFadeOverlay && mFadeOverlay)
        mFadeOverlay->AddToScene();
    for (kxCWindow* child : mChildren)
        child->AddToScene();
}

void kxCWindow::Update(int ms)
{
    // By index: an update may append windows (a button opening a menu).
    for (size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->Update(ms);
}

void kxCWindow::ForwardToChildren(void* argument)
{
    // The base only passes the argument down unchanged to every child.
    for (kxCWindow* child : mChildren)
        child->ForwardToChildren(argument);
}

void kxCWindow::MoveTo(const TVec2i& position)
{
    // Moving from (100,100) to (150,80) gives offset (50,-20), so a child at (120,110) goes to
    // (170,90).
    const TVec2i offset = position - mPosition;
    mPosition = position;
    if (mFadeOverlay)
        mFadeOverlay->SetPosition(position);
    for (kxCWindow* child : mChildren)
        child->SetPosition(child->GetPosition() + offset);
}

namespace
{

template <class Ask>
bool AskChildrenFrontFirst(const std::vector<kxCWindow*>& children, bool modal, Ask ask)
{
    // Walks back to front. The size check skips indexes left past the end when a handler removes
    // children.
    for (size_t i = children.size(); i-- > 0;)
        if (i < children.size() && ask(children[i]))
            return true;
    // A modal window reports the event as taken, so windows behind it never see it.
    return modal;
}

} // namespace

bool kxCWindow::OnMouseDown(const TVec2i& position)
{
    return AskChildrenFrontFirst(mChildren, mModal,
                                 [&](kxCWindow* child) { return child->OnMouseDown(position); });
}

bool kxCWindow::OnMouseMove(const TVec2i& position)
{
    return AskChildrenFrontFirst(mChildren, mModal,
                                 [&](kxCWindow* child) { return child->OnMouseMove(position); });
}

bool kxCWindow::OnMouseUp(const TVec2i& position)
{
    return AskChildrenFrontFirst(mChildren, mModal,
                                 [&](kxCWindow* child) { return child->OnMouseUp(position); });
}

void kxCWindow::LoadAttributes(kxCAttributeSet* attributes)
{
    if (!attributes)
        return;
    SetName(attributes->GetString("name"));
    SetPosition({attributes->GetInt("xPos", 0), attributes->GetInt("yPos", 0)});
    // The overlay below is made only after the size is known, so it covers the right rectangle.
    if (mWidth == 0)
    {
        mWidth = attributes->GetInt("width", 0);
        mHeight = attributes->GetInt("height", 0);
    }
    const int percentage = attributes->GetInt("fadeAlphaPercentage", 0);
    if (percentage >= 1)
        CreateFadeSprite(percentage, mLayer);
}

void kxCWindow::SetPosition(const TVec2i& position)
{
    // Only this window and its overlay move. Derived classes that override this add their own
    // sprites.
    mPosition = position;
    if (mFadeOverlay)
        mFadeOverlay->SetPosition(position);
}

kxCWindow* kxCWindow::FindByName(const TString& name)
{
    // Pre-order, depth first: the window itself, then each child's subtree in order.
    if (mName == name)
        return this;
    for (kxCWindow* child : mChildren)
        if (kxCWindow* found = child->FindByName(name))
            return found;
    return nullptr;
}

kxCWindow* kxCWindow::FindTopModal(bool withExcluded)
{
    // With withExcluded false, an excluded window hides its whole subtree.
    if (mExcluded && !withExcluded)
        return nullptr;
    kxCWindow* candidate = mModal ? this : nullptr;
    for (size_t i = mChildren.size(); i-- > 0;)
    {
        kxCWindow* found = mChildren[i]->FindTopModal(withExcluded);
        // The >= makes a later match win ties. Children are visited last to first, so an earlier
        // child beats a later one, and any descendant beats this window, which was the starting
        // candidate.
        if (found && (!candidate || found->mLayer >= candidate->mLayer))
            candidate = found;
    }
    return candidate;
}

int kxCWindow::GetTopLayer()
{
    // A closing or excluded window ignores its children's layers as well.
    if (mClosing || mExcluded)
        return -2;
    int top = mLayer;
    for (kxCWindow* child : mChildren)
        top = std::max(top, child->GetTopLayer());
    return top;
}

bool kxCWindow::IsDescendantOf(const kxCWindow* other) const
{
    // The walk starts at this window, so a window counts as its own descendant.
    for (const kxCWindow* w = this; w; w = w->mParent)
        if (w == other)
            return true;
    return false;
}

void kxCWindow::OffsetByParent(kxCWindow* parent)
{
    // Only the top call uses the parent argument. Deeper calls pass null and add their own
    // parent's position, which is already converted. For example, parent (512,384) plus layout
    // (10,-20) gives (522,364).
    const kxCWindow* base = mParent ? mParent : parent;
    if (base)
        SetPosition(base->mPosition + mPosition);
    for (kxCWindow* child : mChildren)
        child->OffsetByParent(nullptr);
}

void kxCWindow::AddChild(kxCWindow* child)
{
    if (!child || child == this)
        return;
    // Detaching from the old parent first keeps a child out of two lists at once.
    if (child->mParent)
        child->mParent->RemoveChild(child);
    mChildren.push_back(child);
    child->mParent = this;
}

void kxCWindow::RemoveChild(kxCWindow* child)
{
    if (!mChildren.empty() &&
        std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end())
        return;
    // std::erase removes every matching pointer.
    std::erase(mChildren, child);
    if (child)
        child->mParent = nullptr;
}

void kxCWindow::DeleteChildren()
{
    while (!mChildren.empty())
    {
        kxCWindow* child = mChildren.front();
        mChildren.erase(mChildren.begin());
        // The link is cleared before delete so the child's destructor does not call RemoveChild
        // back into this list mid-loop. Its own destructor deletes the grandchildren.
        child->mParent = nullptr;
        delete child;
    }
}

void kxCWindow::RemoveClosedChildren()
{
    size_t i = 0;
    while (i < mChildren.size())
    {
        kxCWindow* child = mChildren[i];
        if (!child->mClosing)
        {
            // An open child is swept recursively.
            child->RemoveClosedChildren();
            ++i;
            continue;
        }
        // A closing window that waits for the fade stays until the screen fade covers the screen.
        if (child->mWaitForFade && !IsScreenFadeCovered())
        {
            ++i;
            continue;
        }
        // Its destructor takes it out of the vector; the walk starts again from the first.
        delete child;
        i = 0;
    }
}

void kxCWindow::CreateFadeSprite(int percentage, int layer)
{
    mHasFadeOverlay = true;
    std::shared_ptr<kxISprite> overlay = kxCPlatformCV::CreateSprite();
    overlay->Load(kFadeImage, layer);
    overlay->SetPosition(mPosition);
    // The size is taken from mWidth and mHeight as they are now. Later size changes do not resize
    // the overlay.
    overlay->SetWidth(mWidth);
    overlay->SetHeight(mHeight);
    mFadeOverlay = std::move(overlay);
    // The overlay already exists at this point, so SetFadeAlpha only sets its colour.
    SetFadeAlpha(percentage);
}

void kxCWindow::SetFadeAlpha(int percentage)
{
    // The damaged-save message sets the fade on layouts that may not have asked for one.
    if (!mFadeOverlay)
    {
        // CreateFadeSprite stores the overlay before it calls back into SetFadeAlpha, so the
        // nested call goes straight to setting the colour.
        CreateFadeSprite(percentage, mLayer);
        return;
    }
    mFadePercentage = percentage;
    // The overlay stays white and the percentage becomes its alpha, so 60 gives 0.6.
    mFadeOverlay->SetColour(kxCPlatformCV::CreateColour(1.0f, 1.0f, 1.0f, percentage / 100.0f));
}

} // namespace TS50
