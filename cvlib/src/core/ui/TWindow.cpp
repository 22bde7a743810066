/*
 * Maintains the window tree: child ownership, flags, geometry, drawing order and timers. Each
 * rectangle is kept relative to the parent. Screen and visible rectangles come from walking up the
 * parent chain. Description coordinates are resolved against the parent's width or height by
 * ResolveCoordinate, called from ApplyAlignment. Changes that affect the display call
 * MarkManagerDirty. Size changes, flag changes, removal and destruction tell the nearest modal
 * window whether this window covers it. DrawTree draws depth first, leaving out children that
 * carry the modal flag.
 */
#include "core/ui/TWindow.h"

#include "core/platform/Log.h"
#include "core/render/TRenderer.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowAnim.h"
#include "core/ui/TWindowManager.h"
#include "core/ui/WindowSpiders.h"

#include <algorithm>
#include <cinttypes>
#include <vector>

namespace TS50
{

namespace
{

// Ids are handed out in construction order; only their low byte is copied into the flags.
int32_t gNextWindowId = 0;

void MarkManagerDirty()
{
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->MarkDirty();
}

bool IsCentreCode(int v)
{
    return v >= kCoordCenterLow && v <= kCoordCenterHigh;
}

bool IsFarCode(int v)
{
    return v > kCoordCenterHigh;
}

// A position code resolved alone against the extent.
int ResolvePosition(int pos, int size, int extent)
{
    if (IsFarCode(pos))
        return pos + extent - kCoordMax;
    if (IsCentreCode(pos))
        return (extent - size) / 2 + pos - kCoordCenter;
    return pos;
}

// A far-relative size with a position code: both resolved together.
void ResolveBoth(int& pos, int& size, int extent)
{
    if (IsFarCode(pos))
    {
        pos = pos + extent - kCoordMax;
        // Both edges are measured from the far edge: pos 159900 with size 159990 in an extent of
        // 800 gives pos 700, size 90, so the window spans 700..790.
        size = extent + (size - kCoordMax) - pos;
    }
    else if (IsCentreCode(pos))
    {
        // The window keeps the margin -h on both sides and its centre moves by d.
        const int d = pos - kCoordCenter;
        const int c = size - kCoordMax;
        const int h = c / 2;
        // Example with extent 800 and size kCoordMax - 20 (c = -20, h = -10). For d = 0: pos 10,
        // size 780. For d = 5: pos 20, size 770, so the centre moves to 405. For d = -5: pos 10,
        // size 770, so the centre moves to 395.
        if (d >= 0)
        {
            pos = 2 * d - h;
            size = c - 2 * d + extent;
        }
        else
        {
            pos = -h;
            size = c + 2 * d + extent;
        }
    }
    else
        size = extent + (size - kCoordMax) - pos;
}

} // namespace

TWindow* CallWindowCreator(TWindowFactory factory)
{
    if (!factory)
        return nullptr;
    TWindow* made = factory();
    if (reinterpret_cast<const void*>(made) == reinterpret_cast<const void*>(factory))
        return nullptr;
    return made;
}

TString LogPointer(const void* pointer)
{
    if (!pointer)
        return "[null]";
    return TString::Format("[%0*" PRIxPTR "]", int(2 * sizeof(void*)),
                           reinterpret_cast<uintptr_t>(pointer));
}

int ParentWidth(const TWindow* parent)
{
    return parent->GetWidth();
}

int ParentHeight(const TWindow* parent)
{
    return parent->GetHeight();
}

void ResolveCoordinate(const TWindow* window, int& pos, int& size, TParentExtent extent,
                       bool centreAnchor, bool farAnchor)
{
    // Anchors apply only to plain positions. With the centre anchor, pos 400 and size 100 give
    // 350. A size of 0 returns before any code is resolved.
    if (!IsCentreCode(pos))
    {
        if (centreAnchor)
        {
            if (size == 0)
                return;
            pos -= size / 2;
        }
        else if (farAnchor)
        {
            if (size == 0)
                return;
            pos -= size;
        }
    }
    const TWindow* parent = window ? window->GetParent() : nullptr;
    // Without a parent, coordinate codes stay unresolved.
    if (!parent)
        return;
    const int e = extent(parent);
    if (size > kCoordCenterHigh)
    {
        if (pos >= kCoordCenterLow)
            ResolveBoth(pos, size, e);
        else
        {
            pos = ResolvePosition(pos, size, e);
            // Example: pos 10, size 159990, extent 800 give size 780, so the window ends 10 pixels
            // before the far edge.
            size = size - kCoordMax + e - pos;
        }
        return;
    }
    if (size < 0)
    {
        // A negative size makes the position name the far edge: pos 500 with size -100 gives pos
        // 400, size 100.
        size = -size;
        if (size > kCoordCenterHigh)
        {
            if (pos >= kCoordCenterLow)
                ResolveBoth(pos, size, e);
            else
            {
                pos = ResolvePosition(pos, size, e);
                size = pos;
                pos = kCoordMax - pos;
            }
        }
        else
        {
            pos = ResolvePosition(pos, size, e);
            pos -= size;
        }
        return;
    }
    pos = ResolvePosition(pos, size, e);
}

TWindow* TWindow::Create()
{
    return new TWindow();
}

TClassId TWindow::ClassId()
{
    return reinterpret_cast<TClassId>(&TWindow::Create);
}

TWindow::TWindow() : mId(gNextWindowId++)
{
    // Id 0x123 puts 0x23 in the top byte. That byte lies inside kWindowFixedFlags, so SetFlags
    // never changes it.
    mFlags = kWindowShown | kWindowVisible | (uint32_t(mId & 0xFF) << 24);
}

TWindow::~TWindow()
{
    // The timer is not deleted here; only its link back to this window is cut.
    if (mTimer)
        mTimer->mWindow = nullptr;
    mTimer = nullptr;
    MarkManagerDirty();
    if (TModalWindow* modal = GetModalParent())
        modal->SetCovered(this, false);
    // Children do not unlink themselves: the list is cleared entry by entry as they go.
    for (TWindow*& child : mChildren)
    {
        TWindow* doomed = child;
        child = nullptr;
        // Children are destroyed in list order, newest first.
        delete doomed;
    }
    mChildren.clear();
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->OnWindowDestroyed(this);
}

void TWindow::Init(TWindowStyle& style)
{
    // The pending bit is cleared before the name is read and the unforced alignment is applied.
    SetFlags(mFlags & ~uint32_t(kWindowInitPending));
    SetName(style.GetString("name", TString()));
    ApplyAlignment(style, false);
}

void TWindow::PostChildrenInit(TWindowStyle& style)
{
    // The line is logged only when the pending bit is already clear, as on a repeated call.
    if (!(mFlags & kWindowPostInitPending))
        DebugLog(TString::Format("TWindow[%s:%s:%s]::PostChildrenInit()", LogPointer(this).CStr(),
                                 mName.CStr(), GetClassName()));
    SetFlags(mFlags & ~uint32_t(kWindowPostInitPending));
    // "fit" grows the window before the forced alignment, so sizes resolved here can rely on the
    // children.
    if (style.GetBool("fit", false))
        FitToChildren();
    ApplyAlignment(style, true);
}

bool TWindow::AddChild(TWindow* child, bool init)
{
    if (!child)
        return false;
    // A repeated add does not insert the child again. push_front keeps the newest child first, the
    // order Visit and FindChild follow.
    if (std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end())
    {
        mChildren.push_front(child);
        child->SetParent(this);
    }
    // Setting the unchanged size marks the manager dirty and announces cover under the new parent.
    child->SetSize(child->GetWidth(), child->GetHeight());
    if (init && !child->OnAttach())
    {
        // On a refused attach the child is unlinked. It is then destroyed through the manager when
        // one exists, or deleted at once otherwise.
        child->SetParent(nullptr);
        auto at = std::find(mChildren.begin(), mChildren.end(), child);
        if (at != mChildren.end())
            mChildren.erase(at);
        if (TWindowManager* manager = TWindowManager::Instance())
            manager->SafeDestroyWindow(child);
        else
            delete child;
        return false;
    }
    return true;
}

void TWindow::RemoveChild(TWindow* child)
{
    auto at = std::find(mChildren.begin(), mChildren.end(), child);
    if (at == mChildren.end())
        return;
    MarkManagerDirty();
    // The modal parent is looked up before SetParent(nullptr), after which the child would have
    // none. The child is not deleted; the caller owns it from here on.
    if (TModalWindow* modal = child->GetModalParent())
    {
        modal->RemoveCapture(child);
        modal->SetCovered(child, false);
    }
    child->SetParent(nullptr);
    mChildren.erase(at);
}

bool TWindow::OnMessage(TMessage* message)
{
    (void)message;
    return false;
}

void TWindow::SetMouseCapture(bool capture)
{
    TModalWindow* modal = GetModalParent();
    if (!modal)
        return;
    if (capture)
        modal->AddCapture(this);
    else
        modal->RemoveCapture(this);
}

bool TWindow::OnMouseDown(const TPoint& point)
{
    (void)point;
    return false;
}

bool TWindow::OnOtherMouseButton(const TPoint& point, int button)
{
    (void)point;
    (void)button;
    return false;
}

bool TWindow::OnMouseUp(const TPoint& point)
{
    (void)point;
    return false;
}

bool TWindow::OnMouseMove(const TPoint& point)
{
    (void)point;
    return false;
}

bool TWindow::OnChar(TString ch)
{
    (void)ch;
    return false;
}

bool TWindow::OnKeyDown(int key, int modifiers)
{
    (void)key;
    (void)modifiers;
    return false;
}

bool TWindow::OnKeyUp(int key)
{
    (void)key;
    return false;
}

bool TWindow::NotifyListener(int argument)
{
    TWindowManager* manager = TWindowManager::Instance();
    TWindowListener* listener = manager ? manager->GetListener() : nullptr;
    // False when there is no manager or no listener.
    return listener && listener->Notify(this, argument);
}

TString TWindow::GetHexId() const
{
    // Id 0x123 gives "     123".
    return TString::Format("%8x", unsigned(mId));
}

void TWindow::SetFlags(uint32_t flags)
{
    const uint32_t old = mFlags;
    // Example: with old 0x0F000305 and request 0x0F000004, the difference is 0x301. Its modal bit
    // 0x1 is warned about and kept, while 0x300 is applied, leaving 0x0F000005.
    const uint32_t fixedChange = (old ^ flags) & kWindowFixedFlags;
    if (fixedChange)
        DebugLog(TString::Format("Warning: SetFlags[%s:%s] will ignore your attempt to change "
                                 "these unchangeable flags: %08x",
                                 LogPointer(this).CStr(), mName.CStr(), fixedChange));
    // Read before the change so that the shown-to-hidden step below can be detected.
    const bool wasShowing = IsShowing();
    mFlags = old ^ ((old ^ flags) & kWindowChangeableFlags);
    if (mFlags != old)
        OnFlagsChanged();
    if ((mFlags ^ old) & kWindowVisible)
        MarkManagerDirty();
    TModalWindow* modal = GetModalParent();
    if (!modal)
        return;
    AnnounceCover();
    // When the window stops showing, TLeaveSpider visits its children, and the window itself gets
    // OnMouseLeave if it holds the capture.
    if (wasShowing && !IsShowing())
    {
        TLeaveSpider leave(modal);
        Visit(leave, false);
        if (modal->IsCaptured(this))
            OnMouseLeave();
    }
}

TWindow* TWindow::SetParent(TWindow* parent)
{
    TWindow* previous = mParent;
    mParent = parent;
    return previous;
}

void TWindow::SetPosition(int x, int y)
{
    const int width = GetWidth();
    const int height = GetHeight();
    // The width and height are kept.
    mRect = TRect(x, y, x + width, y + height);
    MarkManagerDirty();
}

void TWindow::SetSize(int width, int height)
{
    mRect.right = mRect.left + width;
    mRect.bottom = mRect.top + height;
    MarkManagerDirty();
    AnnounceCover();
}

void TWindow::AnnounceCover()
{
    TModalWindow* modal = GetModalParent();
    if (!modal)
        return;
    bool covers = false;
    // Only opaque windows can cover. The test uses the visible rectangle, so a window clipped by
    // its ancestors does not count.
    if (mFlags & kWindowOpaque)
    {
        TRect visible;
        GetVisibleRect(visible);
        TRect target;
        modal->GetScreenRect(target);
        covers = visible.left <= target.left && visible.top <= target.top &&
                 visible.right >= target.right && visible.bottom >= target.bottom;
    }
    modal->SetCovered(this, covers);
}

void TWindow::GetScreenRect(TRect& rect) const
{
    rect = mRect;
    // Each ancestor's offset is added: a child at 5,5 in a parent at 100,50 lands at 105,55.
    for (const TWindow* up = mParent; up; up = up->mParent)
    {
        rect.left += up->mRect.left;
        rect.top += up->mRect.top;
        rect.right += up->mRect.left;
        rect.bottom += up->mRect.top;
    }
}

void TWindow::GetClientRect(TRect& rect) const
{
    rect = TRect(0, 0, GetWidth(), GetHeight());
}

void TWindow::GetVisibleRect(TRect& rect) const
{
    GetScreenRect(rect);
    if (IsKindOf(TScreen::ClassId()))
        return;
    TRect outer;
    bool clipped = false;
    // Modal windows are clipped by the screen, not by their parent.
    if (mParent && !(mFlags & kWindowModal))
    {
        mParent->GetVisibleRect(outer);
        clipped = true;
    }
    else if (TWindowManager* manager = TWindowManager::Instance())
    {
        if (TScreen* screen = manager->GetScreen())
        {
            screen->GetVisibleRect(outer);
            clipped = true;
        }
    }
    if (clipped)
        rect.Intersect(rect, outer);
    // Only left and top are clamped at zero.
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
}

void TWindow::ScreenToClient(TPoint& point) const
{
    TRect screen;
    GetScreenRect(screen);
    point.x -= screen.left;
    point.y -= screen.top;
}

void TWindow::ToParent(TPoint& point) const
{
    point.x += mRect.left;
    point.y += mRect.top;
}

void TWindow::FromParent(TPoint& point) const
{
    point.x -= mRect.left;
    point.y -= mRect.top;
}

TModalWindow* TWindow::GetModalParent() const
{
    // The search stops at the first modal ancestor, even when that ancestor is not a TModalWindow,
    // and then answers null.
    for (TWindow* up = mParent; up; up = up->mParent)
        if (up->mFlags & kWindowModal)
            return up->IsKindOf(TModalWindow::ClassId()) ? static_cast<TModalWindow*>(up) : nullptr;
    return nullptr;
}

bool TWindow::IsShowing() const
{
    constexpr uint32_t kShowing = kWindowShown | kWindowVisible;
    // The walk ends at the first modal window. A chain with no modal window counts as not showing.
    for (const TWindow* w = this; w; w = w->mParent)
    {
        if ((w->mFlags & kShowing) != kShowing)
            return false;
        if (w->mFlags & kWindowModal)
            return true;
    }
    return false;
}

TWindow* TWindow::FindChild(const TString& name, int depth)
{
    if (mName == name)
        return this;
    // A negative depth never reaches zero when decremented, so it searches the whole tree.
    if (depth == 0)
        return nullptr;
    for (TWindow* child : mChildren)
        if (TWindow* found = child->FindChild(name, depth - 1))
            return found;
    return nullptr;
}

bool TWindow::Visit(TWindowSpider& spider, bool reverse)
{
    // A visitor may take the child it stands on out of the list (ChildrenDelete): the walk
    // steps past an entry before visiting it.
    if (reverse)
    {
        for (auto at = mChildren.rbegin(); at != mChildren.rend();)
        {
            TWindow* child = *at++;
            if (!spider.Visit(child))
                return false;
        }
        return true;
    }
    for (auto at = mChildren.begin(); at != mChildren.end();)
    {
        TWindow* child = *at++;
        if (!spider.Visit(child))
            return false;
    }
    return true;
}

bool TWindow::DrawTree()
{
    // A hidden window skips its children too. True is returned even when there is no renderer.
    if (!(mFlags & kWindowVisible))
        return false;
    TRenderer* renderer = TRenderer::Existing();
    if (!renderer)
        return true;
    TRect screen;
    GetScreenRect(screen);
    TRect current;
    renderer->GetClipRect(&current);
    TRect clip;
    clip.Intersect(current, screen);
    // An empty clip skips both the window and its children.
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return true;
    // A window whose screen right edge is 0 is drawn without a viewport of its own.
    const bool pushedViewport = screen.right != 0;
    if (pushedViewport)
        renderer->PushViewport(screen);
    renderer->PushClipRect(clip);
    Draw();
    // Oldest first, so later children lie on top; modal children belong to the modal pass.
    // The children are noted first: a window's drawing may take windows out of the tree
    // (they stay alive until the end of the update). One shared list serves the whole tree:
    // each level appends its children and trims back to where it started.
    static std::vector<TWindow*> pending;
    // Nested DrawTree calls append after last and trim back to it, so this level's range stays
    // intact while they run.
    const size_t first = pending.size();
    for (auto at = mChildren.rbegin(); at != mChildren.rend(); ++at)
        if (!((*at)->mFlags & kWindowModal))
            pending.push_back(*at);
    const size_t last = pending.size();
    for (size_t i = first; i < last; ++i)
        pending[i]->DrawTree();
    pending.resize(first);
    PostDraw();
    if (pushedViewport)
        renderer->PopViewport();
    renderer->PopClipRect();
    return true;
}

void TWindow::FitToChildren()
{
    GetLargest largest(GetWidth(), GetHeight());
    Visit(largest, false);
    SetSize(largest.width, largest.height);
}

void TWindow::DeleteChildren()
{
    // ChildrenDelete may take out the entry it visits, which Visit allows for.
    ChildrenDelete remover(this, TWindowManager::Instance());
    Visit(remover, false);
}

TWindowAnim* TWindow::GetWindowAnim()
{
    if (mTimer)
        return mTimer;
    // A modal window owns its own timer. Other windows use their modal parent's clock and task
    // list.
    TModalWindow* owner =
        IsKindOf(TModalWindow::ClassId()) ? static_cast<TModalWindow*>(this) : GetModalParent();
    if (!owner)
    {
        DebugLog(TString::Format("TWindow[%s:%s]: a timer needs a modal window above the window",
                                 LogPointer(this).CStr(), mName.CStr()));
        return nullptr;
    }
    // The timer is made once and then reused by later SetTimer calls.
    mTimer = new TWindowAnim(this, owner->GetClock());
    owner->AddTask(mTimer);
    return mTimer;
}

void TWindow::SetTimer(int ms, int mode)
{
    if (TWindowAnim* timer = GetWindowAnim())
        timer->SetInterval(ms, mode);
}

void TWindow::DetachTimer()
{
    if (mTimer)
        mTimer->mWindow = nullptr;
    mTimer = nullptr;
}

void TWindow::ApplyAlignment(TWindowStyle& style, bool force)
{
    // A missing "align" (-1) counts as 0. Bits 1 and 2 are centre and far on x; bits 4 and 8 are
    // the same on y.
    const int align = std::max(style.GetInt("align", -1), 0);
    struct TAxis
    {
        const char* posKey;
        const char* sizeKey;
        TParentExtent extent;
        int centreBit;
        int farBit;
    };
    const TAxis axes[2] = {{"x", "w", ParentWidth, 1, 2}, {"y", "h", ParentHeight, 4, 8}};
    for (int i = 0; i < 2; ++i)
    {
        const TAxis& axis = axes[i];
        const int current = i == 0 ? GetWidth() : GetHeight();
        int pos = style.GetInt(axis.posKey, 0);
        int size = style.GetInt(axis.sizeKey, current);
        const bool centre = align & axis.centreBit;
        const bool far = align & axis.farBit;
        const bool dependsOnParent =
            size < 0 || size > kCoordCenterHigh || pos >= kCoordCenterLow || centre || far;
        // An axis that depends on a parent with zero extent is skipped, and later calls handle it.
        if (mParent && axis.extent(mParent) == 0 && dependsOnParent)
            continue;
        // Without force, an anchored axis or a centre-coded position whose size is still 0 is left
        // for the forced pass.
        if (!force && ((centre || far) && size == 0))
            continue;
        if (!force && pos >= kCoordCenterLow && size == 0)
            continue;
        ResolveCoordinate(this, pos, size, axis.extent, centre, far);
        if (i == 0)
        {
            // Only zero values are filled: a window already at x 30 stays at 30, and a nonzero
            // width is kept.
            SetPosition(mRect.left != 0 ? mRect.left : pos, mRect.top);
            SetSize(GetWidth() != 0 ? GetWidth() : size, GetHeight());
        }
        else
        {
            SetPosition(mRect.left, mRect.top != 0 ? mRect.top : pos);
            SetSize(GetWidth(), GetHeight() != 0 ? GetHeight() : size);
        }
    }
}

} // namespace TS50
