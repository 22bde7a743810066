#pragma once

// The engine's window system for the whole process: the root screen, the stack of modal
// windows, the focus window, the queue of window messages, the windows waiting to be
// destroyed and the window script. Each frame Draw runs the draw pass of the task lists and
// draws the modal stack; Update runs the other pass, delivers the queued messages and deletes
// the windows closed meanwhile, so nothing dies while a frame or a delivery still uses it.
//
// The engine window manager routes no mouse input into engine windows. It only holds the
// mouse-input block that the platform's message handling reads (set while a movie host that
// takes the mouse is open).

#include "core/platform/TString.h"
#include "core/ui/TWindow.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace TS50
{

class TLuaFunction;
class TMessage;
class TModalWindow;
class TScreen;
class TWindowScript;

// Offered every message that has no target before a window sees it.
class TMessageHook
{
public:
    virtual ~TMessageHook() = default;
    // True consumes the message.
    virtual bool Handle(TMessage* message) = 0;
};

// Told by TWindow::NotifyListener.
class TWindowListener
{
public:
    virtual ~TWindowListener() = default;
    virtual bool Notify(TWindow* window, int argument) = 0;
};

// What the screen draws after its background (the scene): it draws itself with the
// identity sprite state.
class TRootDrawable
{
public:
    virtual ~TRootDrawable() = default;
    virtual void Draw() = 0;
};

class TWindowManager
{
public:
    // The process-wide manager: the one constructed last and not yet destroyed.
    static TWindowManager* Instance();

    TWindowManager();
    virtual ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    TScreen* GetScreen() const { return mScreen; }
    // Installs the root window as the bottom of the modal stack, sized to the viewport.
    void SetScreen(TScreen* screen);

    TWindowScript* GetScript() const { return mScript; }
    // Attaches the window script and, with an application root, hands it to the engine task
    // list, which owns it from then on.
    void SetScript(TWindowScript* script);
    // Returns the previous value.
    bool SetUseStringTable(bool use);
    void RegisterWindowType(const TString& name, TWindowFactory factory);
    // A window type of a subsystem above this one (the cross-sell window): every script a
    // manager attaches from then on gets it.
    static void AddScriptWindowType(const TString& name, TWindowFactory factory);

    void MarkDirty() { mDirty = true; }
    bool IsDirty() const { return mDirty; }

    TWindow* GetFocus() const { return mFocus; }
    // The previous focus window is not told. Returns whether the focus changed.
    bool SetFocus(TWindow* window);

    TWindow* GetTopModal() const;
    const std::list<TWindow*>& GetModalStack() const { return mModalStack; }
    void PushModal(TModalWindow* window);
    void PopModal();
    // Pops the modal window of that name or hex id and every modal window above it.
    void PopModalByName(const TString& name);

    // Queues the window (already out of its parent) for deletion at the end of the update.
    void SafeDestroyWindow(TWindow* window);
    bool IsPendingDestroy(const TWindow* window) const;
    void FlushDestroyed();
    // Called by a window's destructor.
    void OnWindowDestroyed(TWindow* window);
    // Takes the window out of the capture lists of the modal windows from the top down.
    void UnlinkWindow(TWindow* window);

    // The manager owns the message from then on.
    void PostMessage(TMessage* message);
    int QueuedMessageCount() const { return int(mMessages.size()); }
    void DispatchQueuedMessages();
    void DeliverMessage(TMessage* message);
    // Hands the message (and a command) to the window script, which takes ownership.
    void OnScriptMessage(TMessage* message, TLuaFunction* command);

    void Draw();
    void DrawModals();
    // False without an application root.
    bool Update(float seconds);
    // Pops every modal window and deletes every window, message and hook.
    void Shutdown();

    std::shared_ptr<TRootDrawable> GetSceneRoot() const { return mSceneRoot; }
    void SetSceneRoot(std::shared_ptr<TRootDrawable> root) { mSceneRoot = std::move(root); }
    void SetTopModalOnly(bool only) { mTopModalOnly = only; }
    bool IsFrameAborted() const { return mFrameAborted; }
    uint32_t GetFrameTime() const { return mFrameTime; }

    // Owned.
    void AddMessageHook(TMessageHook* hook) { mHooks.push_back(hook); }
    // Not owned.
    void SetListener(TWindowListener* listener) { mListener = listener; }
    TWindowListener* GetListener() const { return mListener; }

    // While set, the platform drops mouse buttons and the wheel before the game sees them.
    void SetMouseInputBlocked(bool blocked) { mMouseInputBlocked = blocked; }
    bool IsMouseInputBlocked() const { return mMouseInputBlocked; }

private:
    std::shared_ptr<TRootDrawable> mSceneRoot;
    TScreen* mScreen = nullptr;
    bool mFrameAborted = false;
    uint32_t mFrameTime = 0;
    // Front = top; each modal window is a child of the one below it.
    std::list<TWindow*> mModalStack;
    std::list<TWindow*> mPendingDestroy;
    // Drawn after the modal stack; owned.
    std::list<TWindow*> mTopLevel;
    bool mTopModalOnly = false;
    bool mDirty = true;
    TWindow* mFocus = nullptr;
    TWindowScript* mScript = nullptr;
    std::list<TMessage*> mMessages;
    std::vector<TMessageHook*> mHooks;
    TWindowListener* mListener = nullptr;
    bool mMouseInputBlocked = false;
};

// Offers the message to the windows from target up to the first modal window, then to that
// window's focus window, then to the script. Consumes the message.
void DispatchWindowMessage(TWindow* target, TMessage* message);

} // namespace TS50
