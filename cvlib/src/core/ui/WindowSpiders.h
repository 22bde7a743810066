#pragma once

// The visitors the window tree walks itself with: deleting children, measuring them, telling
// windows the mouse left or their modal window was popped, hiding layers, and finding a
// dialog's default and cancel buttons.

#include "core/ui/TWindow.h"

#include <cstdint>

namespace TS50
{

class TButton;
class TModalWindow;
class TWindowManager;

// Takes each child out of the parent and hands it to the manager's deferred destruction.
class ChildrenDelete : public TWindowSpider
{
public:
    ChildrenDelete(TWindow* parent, TWindowManager* manager) : mParent(parent), mManager(manager) {}
    bool Visit(TWindow* child) override;

private:
    TWindow* mParent;
    TWindowManager* mManager;
};

// The largest right and bottom edge of the children, starting at the given size.
class GetLargest : public TWindowSpider
{
public:
    GetLargest(int width_, int height_) : width(width_), height(height_) {}
    bool Visit(TWindow* child) override;

    int width;
    int height;
};

// Tells every window below that had captured the mouse that the mouse left it.
class TLeaveSpider : public TWindowSpider
{
public:
    explicit TLeaveSpider(TModalWindow* modal) : mModal(modal) {}
    bool Visit(TWindow* child) override;

private:
    TModalWindow* mModal;
};

// Tells every window below that its modal window was popped, children before parents.
class TModalPoppedSpider : public TWindowSpider
{
public:
    bool Visit(TWindow* child) override;
};

// Masks the flags of every child (and, when recursive, of the whole tree below).
class TWindowClearFlags : public TWindowSpider
{
public:
    TWindowClearFlags(uint32_t mask, bool recursive) : mMask(mask), mRecursive(recursive) {}
    bool Visit(TWindow* child) override;

private:
    uint32_t mMask;
    bool mRecursive;
};

// The showing buttons that answer Enter (default) and Escape (cancel); a later match wins.
class FindDefault : public TWindowSpider
{
public:
    bool Visit(TWindow* child) override;

    TButton* defaultButton = nullptr;
    TButton* cancelButton = nullptr;
};

} // namespace TS50
