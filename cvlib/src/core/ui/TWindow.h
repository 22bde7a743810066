#pragma once

// A node of the engine's window tree: a rectangle in its parent's coordinates with a name,
// flag bits, the child windows it owns and an optional timer. Windows are built from Lua
// descriptions, drawn by the window manager in their own coordinates, and receive messages,
// keys and mouse calls through their virtual operations.
//
// A window is never deleted while its tree is drawn or a message walks it: callers take it
// out of its parent and hand it to TWindowManager::SafeDestroyWindow.

#include "core/platform/ClassId.h"
#include "core/platform/TRect.h"
#include "core/platform/TString.h"

#include <cstdint>
#include <list>

namespace TS50
{

class TMessage;
class TModalWindow;
class TWindow;
class TWindowAnim;
class TWindowStyle;

// A window class's factory; its address is also the class's id.
using TWindowFactory = TWindow* (*)();

// The window the factory made; null when the "factory" is a class id function that answers
// its own address (a class that cannot be made from Lua).
TWindow* CallWindowCreator(TWindowFactory factory);

struct TPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

// Flag bits of TWindow.
enum : uint32_t
{
    kWindowModal = 0x1,
    kWindowEditable = 0x2,
    kWindowPaints = 0x4,
    kWindowGroupStart = 0x8,
    kWindowShown = 0x100,
    kWindowVisible = 0x200,
    kWindowOpaque = 0x1000,
    kWindowInitPending = 0x2000,
    kWindowPostInitPending = 0x4000,
    kWindowSendToParent = 0x10000,
    kWindowClose = 0x20000,
    kWindowDefault = 0x40000,
    kWindowCancel = 0x80000,
    // What SetFlags may change; the class bits and the id byte stay as constructed.
    kWindowChangeableFlags = 0x00FFFF08,
    kWindowFixedFlags = 0xFF0000F7,
};

// Coordinate codes of window descriptions: below 40000 plain pixels; 40000..119999 centred
// (kCoordCenter = centred in the parent); above that relative to the parent's far edge.
constexpr int kCoordCenter = 80000;
constexpr int kCoordMax = 160000;
constexpr int kCoordCenterLow = 40000;
constexpr int kCoordCenterHigh = 119999;

// Visits the direct children of a window; a visitor that wants the whole tree walks the
// grandchildren itself.
class TWindowSpider
{
public:
    virtual ~TWindowSpider() = default;
    // False stops the walk.
    virtual bool Visit(TWindow* child) = 0;
};

class TWindow
{
public:
    using TChildList = std::list<TWindow*>;

    static TWindow* Create();
    static TClassId ClassId();

    TWindow();
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    virtual const char* GetClassName() const { return "TWindow"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual bool IsA(TClassId id) const { return IsKindOf(id); }

    // After the window was added with init, or pushed as a modal window; false makes AddChild
    // take the window out again and destroy it.
    virtual bool OnAttach() { return true; }
    virtual void Init(TWindowStyle& style);
    virtual void PostChildrenInit(TWindowStyle& style);
    // The window's own content, with the viewport set to its rectangle.
    virtual void Draw() {}
    // After the children were drawn.
    virtual void PostDraw() {}
    virtual bool AddChild(TWindow* child, bool init);
    virtual void RemoveChild(TWindow* child);
    virtual void OnModalPopped() {}
    virtual void SetScroll(float fraction) { (void)fraction; }
    // True = handled (the manager then deletes the message).
    virtual bool OnMessage(TMessage* message);
    // Each tick of the window's timer; false ends the timer.
    virtual bool OnTimer() { return false; }
    virtual void SetMouseCapture(bool capture);
    // Points are in the window's own coordinates.
    virtual bool OnMouseDown(const TPoint& point);
    virtual bool OnOtherMouseButton(const TPoint& point, int button);
    virtual bool OnMouseUp(const TPoint& point);
    virtual bool OnMouseMove(const TPoint& point);
    virtual bool OnMouseLeave() { return false; }
    virtual bool OnMouseHover() { return false; }
    // One typed character as a one-character string.
    virtual bool OnChar(TString ch);
    // Engine key code; modifier bits 1 Shift, 2 Ctrl, 4 Alt, 8 extended key.
    virtual bool OnKeyDown(int key, int modifiers);
    virtual bool OnKeyUp(int key);
    virtual bool NotifyListener(int argument);
    virtual void OnSetFocus(TWindow* previous) { (void)previous; }
    virtual void OnKillFocus(TWindow* next) { (void)next; }
    virtual void OnFlagsChanged() {}

    TString GetName() const { return mName; }
    void SetName(TString name) { mName = std::move(name); }
    int32_t GetId() const { return mId; }
    // The id as "%8x": eight characters, space-padded; modal windows are popped by it.
    TString GetHexId() const;
    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags);

    TWindow* GetParent() const { return mParent; }
    // Returns the previous parent.
    TWindow* SetParent(TWindow* parent);
    const TChildList& GetChildren() const { return mChildren; }

    const TRect& GetRect() const { return mRect; }
    int GetWidth() const { return mRect.right - mRect.left; }
    int GetHeight() const { return mRect.bottom - mRect.top; }
    void SetPosition(int x, int y);
    void SetSize(int width, int height);
    void GetScreenRect(TRect& rect) const;
    void GetClientRect(TRect& rect) const;
    void GetVisibleRect(TRect& rect) const;
    void ScreenToClient(TPoint& point) const;
    void ToParent(TPoint& point) const;
    void FromParent(TPoint& point) const;

    // The first window up the parent chain with the modal flag, when it is a TModalWindow.
    TModalWindow* GetModalParent() const;
    // Shown and visible up to and including its modal window.
    bool IsShowing() const;

    // The window itself or a descendant of that name; depth 0 tests only the window, a
    // negative depth searches the whole tree. Children are searched newest first.
    TWindow* FindChild(const TString& name, int depth);
    // Calls the visitor on each direct child, newest first (oldest first with reverse);
    // false when a visit stopped the walk.
    bool Visit(TWindowSpider& spider, bool reverse);
    // False when the window is hidden.
    bool DrawTree();
    // Grows (never shrinks) to contain the children.
    void FitToChildren();
    void DeleteChildren();

    TWindowAnim* GetWindowAnim();
    // Mode as TAnimTask::SetInterval.
    void SetTimer(int ms, int mode);
    void DetachTimer();

    // Places the window from the description's "x", "y", "w", "h" and "align", filling in only
    // a position or size that is still 0. Without force, waits for a parent that has a size.
    void ApplyAlignment(TWindowStyle& style, bool force);

protected:
    // For constructors: the class bits (modal, editable, paints...) that SetFlags keeps fixed.
    void AddClassFlags(uint32_t bits) { mFlags |= bits; }

private:
    friend class TWindowAnim;

    // Whether the window covers its modal parent's screen rectangle (opaque and visible over
    // all of it); tells the modal parent.
    void AnnounceCover();

    TWindow* mParent = nullptr;
    TChildList mChildren;
    TRect mRect{0, 0, 0, 0};
    TString mName;
    uint32_t mFlags = 0;
    int32_t mId = 0;
    TWindowAnim* mTimer = nullptr;
};

// The extent of the parent along one axis.
using TParentExtent = int (*)(const TWindow* parent);
int ParentWidth(const TWindow* parent);
int ParentHeight(const TWindow* parent);

// Resolves a description's position and size codes along one axis against the parent's
// extent. centreAnchor / farAnchor: the position names the window's centre / far edge.
void ResolveCoordinate(const TWindow* window, int& pos, int& size, TParentExtent extent,
                       bool centreAnchor, bool farAnchor);

// Window pointers in log lines: "[<hex>]" at the pointer's full width, or "[null]".
TString LogPointer(const void* pointer);

} // namespace TS50
