#pragma once

// A window that can be pushed on the manager's modal stack: a dialog. It has its own task
// list and clock (paused while another modal window lies above it), remembers which of its
// windows has the focus and which captured the mouse, knows whether opaque windows cover it,
// maps hot keys to buttons, and turns Enter and Escape into default and cancel presses.

#include "core/platform/TString.h"
#include "core/platform/TTaskList.h"
#include "core/ui/TWindow.h"

#include <list>
#include <memory>
#include <set>

namespace TS50
{

class TClock;
class TTask;

class TModalWindow : public TWindow
{
public:
    static TWindow* Create();
    static TClassId ClassId();

    TModalWindow();
    // Posts kModalClosed named with the window's hex id, so Lua waiting for the dialog wakes.
    ~TModalWindow() override;

    const char* GetClassName() const override { return "TModalWindow"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }
    bool OnAttach() override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnMessage(TMessage* message) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnChar(TString ch) override;
    bool OnKeyDown(int key, int modifiers) override;
    void OnSetFocus(TWindow* previous) override;
    // An empty button name removes the key.
    virtual void SetHotKey(TString key, TString buttonName);

    // The list owns the task.
    void AddTask(TTask* task);
    void RunTasks(int pass);
    void ClearTasks();
    std::shared_ptr<TClock> GetClock() const { return mClock; }

    TWindow* GetFocusWindow() const { return mFocusWindow; }
    void SetFocusWindow(TWindow* window);

    void AddCapture(TWindow* window);
    void RemoveCapture(TWindow* window);
    bool IsCaptured(const TWindow* window) const;
    const std::list<TWindow*>& GetCaptureList() const { return mCaptures; }

    // Keeps the opaque flag while any window of the set covers the modal window.
    void SetCovered(TWindow* window, bool covers);
    void ClickHotKeyButton(const TString& name);

private:
    std::list<TWindow*> mCaptures;
    TTaskList* mTasks;
    TWindow* mFocusWindow = nullptr;
    std::set<TWindow*> mCovering;
    std::shared_ptr<TClock> mClock;
    TStringMap mHotKeys;
};

// "Control-p", "ctrl-P" and "CTRL-p" all become "ctrl-P": modifiers in the order shift, ctrl,
// alt; a one-character key upper case, a named key lower case; "@key" matches any modifiers.
TString NormalizeHotKey(TString key);

} // namespace TS50
