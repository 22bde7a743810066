/*
 * Visit bodies of the window-tree spiders, each called once per child of the window being walked.
 * Spiders that go deeper call child->Visit(*this, false) themselves, so the order of that call
 * against their own work decides whether parents or children are handled first.
 */
#include "core/ui/WindowSpiders.h"

#include "core/ui/TButton.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TWindowManager.h"

#include <algorithm>

namespace TS50
{

bool ChildrenDelete::Visit(TWindow* child)
{
    // The child leaves the parent before it is destroyed. Without a manager it is deleted at once
    // instead of deferred.
    mParent->RemoveChild(child);
    if (mManager)
        mManager->SafeDestroyWindow(child);
    else
        delete child;
    return true;
}

bool GetLargest::Visit(TWindow* child)
{
    width = std::max(width, int(child->GetRect().right));
    height = std::max(height, int(child->GetRect().bottom));
    return true;
}

bool TLeaveSpider::Visit(TWindow* child)
{
    if (mModal->IsCaptured(child))
        child->OnMouseLeave();
    // The captured window hears of the leave before any of its descendants do.
    child->Visit(*this, false);
    return true;
}

bool TModalPoppedSpider::Visit(TWindow* child)
{
    // Descendants are visited before this child is told, so notices run bottom-up.
    child->Visit(*this, false);
    child->OnModalPopped();
    return true;
}

bool TWindowClearFlags::Visit(TWindow* child)
{
    // Only bits set in the mask survive: flags 0b1011 with mask 0b1110 become 0b1010.
    child->SetFlags(child->GetFlags() & mMask);
    if (mRecursive)
        child->Visit(*this, false);
    return true;
}

bool FindDefault::Visit(TWindow* child)
{
    if (child->IsKindOf(TButton::ClassId()))
    {
        auto* button = static_cast<TButton*>(child);
        if ((child->GetFlags() & kWindowDefault) && child->IsShowing())
            defaultButton = button;
        if ((child->GetFlags() & kWindowCancel) && child->IsShowing())
            cancelButton = button;
        // False once both buttons are found. A button's own children are never searched.
        return !(defaultButton && cancelButton);
    }
    // Windows that are not buttons are searched through to their descendants.
    child->Visit(*this, false);
    return true;
}

} // namespace TS50
