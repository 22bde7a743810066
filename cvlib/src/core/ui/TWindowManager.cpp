/*
 * Keeps the process-wide modal stack: each pushed window becomes a child of the one below it, and
 * the lower window's clock is paused. Queued messages go from their target up to its first modal
 * window, then to that window's focus window, then to the window script. Closing a window only
 * queues it: SafeDestroyWindow clears the targets of queued messages that aim inside it and drops
 * it from capture lists, and FlushDestroyed deletes it at the end of Update. Draw runs the draw
 * pass of the task lists, then draws the modal stack upward from the topmost opaque window that
 * covers the screen, and stops as soon as a pop aborts the frame.
 */
#include "core/ui/TWindowManager.h"

#include "core/platform/Log.h"
#include "core/platform/TClock.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/render/TRenderer.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TMessage.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowScript.h"
#include "core/ui/WindowSpiders.h"

#include <lua.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace TS50
{

namespace
{

TWindowManager* gInstance = nullptr;

// The list is built on first use, so a registration made from another file's static initializer
// finds it already constructed.
std::vector<std::pair<TString, TWindowFactory>>& ScriptWindowTypes()
{
    static std::vector<std::pair<TString, TWindowFactory>> types;
    return types;
}

// Returns null for a null window or for one that is not a TModalWindow, so callers test and cast
// in one step.
TModalWindow* AsModal(TWindow* window)
{
    return window && window->IsKindOf(TModalWindow::ClassId()) ? static_cast<TModalWindow*>(window)
                                                               : nullptr;
}

// A modal window can be named either by its name or by its hex id string.
bool NameOrIdIs(const TWindow* window, const TString& name)
{
    return window->GetName() == name || window->GetHexId() == name;
}

// The device decides whether anything is drawn; the window system also runs without an
// application root (tools, tests), where only the engine task list is missing.
bool RenderDeviceReady()
{
    return TPlatformData::IsRenderDeviceReady();
}

int SetTopModalOnlyFromLua(lua_State* L)
{
    // The single upvalue is a userdata holding the manager pointer, written by SetScript. The
    // first Lua argument is read as a boolean, so nil or no argument means false.
    auto** manager = static_cast<TWindowManager**>(lua_touserdata(L, lua_upvalueindex(1)));
    if (manager && *manager)
        (*manager)->SetTopModalOnly(lua_toboolean(L, 1) != 0);
    return 0;
}

// Styles without a description read the window script's globals.
lua_State* WindowScriptState()
{
    // Returns null when there is no manager or it has no script, which leaves a style without a
    // description nothing to read.
    TWindowScript* script = gInstance ? gInstance->GetScript() : nullptr;
    return script ? script->GetLuaState() : nullptr;
}

} // namespace

TWindowManager* TWindowManager::Instance()
{
    return gInstance;
}

TWindowManager::TWindowManager()
{
    // The newest manager becomes the instance and replaces any earlier one.
    gInstance = this;
    TWindowStyle::SetScriptStateSource(WindowScriptState);
}

TWindowManager::~TWindowManager()
{
    // Shutdown runs before the instance pointer is cleared. The script and the instance are
    // unhooked only if they still point at this manager, so a newer manager keeps its own.
    Shutdown();
    if (mScript && mScript->GetManager() == this)
        mScript->SetManager(nullptr);
    if (gInstance == this)
        gInstance = nullptr;
}

void TWindowManager::SetScreen(TScreen* screen)
{
    mScreen = screen;
    if (!screen)
        return;
    // The screen is pushed like any modal window, so on an empty stack it becomes the bottom that
    // every later modal window is a child of.
    PushModal(screen);
    // Before the display exists there is no renderer: the caller sizes the screen.
    if (TRenderer* renderer = TRenderer::Existing())
    {
        const TRect viewport = renderer->GetViewport();
        // The size is taken from the viewport's edges; for example, a viewport of 0,0,1024,768
        // gives 1024 by 768.
        screen->SetSize(viewport.right - viewport.left, viewport.bottom - viewport.top);
    }
    screen->OnAttach();
}

void TWindowManager::SetScript(TWindowScript* script)
{
    mScript = script;
    if (!script)
        return;
    script->SetManager(this);
    // The integration services, which sit above this layer, add the cross-sell window type.
    for (const auto& [name, factory] : ScriptWindowTypes())
        script->RegisterWindowType(name, factory);
    // The script's first creation parent is the current top modal window, if there is one.
    if (TWindow* top = GetTopModal())
        script->PushCreationParent(top);
    if (lua_State* L = script->GetLuaState())
    {
        // The userdata slot becomes the closure's upvalue, so the Lua global SetTopModalOnly calls
        // back into this manager.
        auto** slot = static_cast<TWindowManager**>(lua_newuserdata(L, sizeof(TWindowManager*)));
        *slot = this;
        lua_pushcclosure(L, SetTopModalOnlyFromLua, 1);
        lua_setfield(L, LUA_GLOBALSINDEX, "SetTopModalOnly");
    }
    // Without a platform, the script is not handed to any task list and stays with its caller.
    if (TPlatform* platform = TPlatform::Instance())
        platform->AddTask(script);
}

bool TWindowManager::SetUseStringTable(bool use)
{
    // Without a script nothing changes and false comes back.
    return mScript ? mScript->SetUseStringTable(use) : false;
}

void TWindowManager::RegisterWindowType(const TString& name, TWindowFactory factory)
{
    // Ignored until a script is attached, and unlike AddScriptWindowType it does not carry over to
    // a later script.
    if (mScript)
        mScript->RegisterWindowType(name, factory);
}

void TWindowManager::AddScriptWindowType(const TString& name, TWindowFactory factory)
{
    // A known name keeps its place in the list and takes the new factory; an unknown name is
    // appended.
    for (auto& [known, knownFactory] : ScriptWindowTypes())
        if (known == name)
        {
            knownFactory = factory;
            return;
        }
    ScriptWindowTypes().emplace_back(name, factory);
}

bool TWindowManager::SetFocus(TWindow* window)
{
    // The old focus is passed to the new window's OnSetFocus; setting null tells nobody.
    TWindow* previous = mFocus;
    mFocus = window;
    if (window)
        window->OnSetFocus(previous);
    return previous != window;
}

TWindow* TWindowManager::GetTopModal() const
{
    return mModalStack.empty() ? nullptr : mModalStack.front();
}

void TWindowManager::PushModal(TModalWindow* window)
{
    if (!window)
        return;
    TModalWindow* old = AsModal(GetTopModal());
    // Each captured window of the old top that has a modal parent gets OnMouseLeave. The capture
    // list is copied first, since a handler may change it.
    if (old && !old->GetCaptureList().empty())
    {
        const std::list<TWindow*> captured = old->GetCaptureList();
        for (TWindow* w : captured)
            if (w->GetModalParent())
                w->OnMouseLeave();
    }
    mModalStack.push_front(window);
    if (old)
    {
        // Linking the new window under the old one keeps each modal window a child of the one
        // below, and the old window's clock is frozen while it is covered.
        old->AddChild(window, false);
        old->GetClock()->Pause();
    }
    SetFocus(window);
    // The script's creation stack restarts at the new top, so the windows the script creates next
    // land inside it.
    if (mScript)
        mScript->ResetCreationStack(window);
    window->OnAttach();
    // A window that is still zero wide after OnAttach takes its parent's full size.
    if (window->GetWidth() == 0 && window->GetParent())
        window->SetSize(window->GetParent()->GetWidth(), window->GetParent()->GetHeight());
    MarkDirty();
}

void TWindowManager::PopModal()
{
    TWindow* w = GetTopModal();
    if (!w)
        return;
    if (TWindow* parent = w->GetParent())
        parent->RemoveChild(w);
    // The window is queued rather than deleted, so it stays alive until FlushDestroyed and the
    // Visit below may still use it.
    SafeDestroyWindow(w);
    mModalStack.pop_front();
    if (TModalWindow* modal = AsModal(w))
        modal->ClearTasks();
    if (TWindow* top = GetTopModal())
    {
        if (mScript)
            mScript->ResetCreationStack(top);
        SetFocus(top);
    }
    else if (mScript)
        mScript->ResetCreationStack(nullptr);
    TModalPoppedSpider popped;
    w->Visit(popped, false);
    MarkDirty();
    // Marks the frame aborted so DrawModals stops at its next check. Draw clears the flag after
    // running its tasks, so a pop made by a task does not stop that frame's drawing.
    mFrameAborted = true;
}

void TWindowManager::PopModalByName(const TString& name)
{
    bool found = false;
    // The name is first searched for along the top modal window and its ancestors, so an unknown
    // name pops nothing.
    for (TWindow* w = GetTopModal(); w && !found; w = w->GetParent())
        found = NameOrIdIs(w, name);
    if (found)
    {
        // Pops from the top down to and including the match. For example, with C over B over the
        // screen, B's name pops C and then B.
        for (;;)
        {
            TWindow* t = GetTopModal();
            if (!t)
                break;
            PopModal();
            if (NameOrIdIs(t, name))
                break;
        }
    }
    // Resumes the clock of whichever modal window is left on top, which PushModal had paused. This
    // also runs when nothing was popped.
    if (TModalWindow* top = AsModal(GetTopModal()))
        top->GetClock()->Resume();
}

bool TWindowManager::IsPendingDestroy(const TWindow* window) const
{
    return std::find(mPendingDestroy.begin(), mPendingDestroy.end(), window) !=
           mPendingDestroy.end();
}

void TWindowManager::SafeDestroyWindow(TWindow* window)
{
    if (!window)
        return;
    // A second request is logged and not queued again, so FlushDestroyed deletes each window once.
    if (IsPendingDestroy(window))
        DebugLog(
            TString::Format("Warning:: Calling SafeDestroyWindow twice on the same window[%s:%s]",
                            LogPointer(window).CStr(), window->GetName().CStr()));
    else
        mPendingDestroy.push_back(window);
    // A message aimed inside the window goes to the focus window instead.
    for (TMessage* message : mMessages)
    {
        // Both the message and the one it wraps are checked. A target at or below the window is
        // cleared, so DeliverMessage later routes the message through the hooks and then to the
        // focus window or the top modal window.
        for (TMessage* m : {message, UnwrapMessage(message)})
        {
            if (!m)
                continue;
            for (TWindow* up = m->target; up; up = up->GetParent())
                if (up == window)
                {
                    m->target = nullptr;
                    break;
                }
        }
    }
    UnlinkWindow(window);
}

void TWindowManager::FlushDestroyed()
{
    if (mPendingDestroy.empty())
        return;
    // A destructor may queue more windows or post messages: take the list as it stands.
    while (!mPendingDestroy.empty())
    {
        std::list<TWindow*> doomed;
        // Swapping hands the current batch to a local list. Windows queued by a destructor then
        // land in the emptied member and are deleted on the next pass of the loop.
        doomed.swap(mPendingDestroy);
        for (TWindow* window : doomed)
            delete window;
    }
    MarkDirty();
}

void TWindowManager::OnWindowDestroyed(TWindow* window)
{
    // Clears every pointer the manager and the modal chain hold to the dying window: focus,
    // screen, capture lists and each modal window's focus window.
    if (window == mFocus)
        SetFocus(nullptr);
    if (window == mScreen)
        mScreen = nullptr;
    UnlinkWindow(window);
    for (TWindow* up = GetTopModal(); up; up = up->GetParent())
        if (TModalWindow* modal = AsModal(up))
            if (modal->GetFocusWindow() == window)
                modal->SetFocusWindow(nullptr);
}

void TWindowManager::UnlinkWindow(TWindow* window)
{
    for (TWindow* up = GetTopModal(); up; up = up->GetParent())
        if (TModalWindow* modal = AsModal(up))
            modal->RemoveCapture(window);
}

void TWindowManager::PostMessage(TMessage* message)
{
    if (message)
        mMessages.push_back(message);
}

void TWindowManager::DispatchQueuedMessages()
{
    while (!mMessages.empty())
    {
        TMessage* message = mMessages.front();
        // Each message is removed before delivery, so a handler that posts a new one extends this
        // same loop.
        mMessages.pop_front();
        DeliverMessage(message);
    }
}

void TWindowManager::DeliverMessage(TMessage* message)
{
    if (!message)
        return;
    // Hooks and a modal window's focus window see the wrapped message if there is one, while the
    // target and ownership stay with the outer message.
    TMessage* held = UnwrapMessage(message);
    TMessage* m = held ? held : message;
    // A quit request is deleted and ends the platform with code 0, whatever its target.
    if (message->kind == kQuitNow)
    {
        delete message;
        if (TPlatform* platform = TPlatform::Instance())
            platform->Quit(0);
        return;
    }
    TWindow* target = message->target;
    if (!target)
    {
        for (TMessageHook* hook : mHooks)
            if (hook->Handle(m))
            {
                delete message;
                return;
            }
        // An untargeted message that no hook took goes to the focus window, else to the top modal
        // window, and is dropped if neither exists.
        target = mFocus ? mFocus : GetTopModal();
        if (!target)
        {
            delete message;
            return;
        }
    }
    DispatchWindowMessage(target, message);
}

void DispatchWindowMessage(TWindow* target, TMessage* message)
{
    // Every path either deletes the message or passes it to the script, which takes it.
    for (TWindow* w = target; w; w = w->GetParent())
    {
        if (w->OnMessage(message))
        {
            delete message;
            return;
        }
        // A non-modal window only gets OnMessage, and the walk goes on to its parent.
        if (!(w->GetFlags() & kWindowModal))
            continue;
        // The first modal window on the way: its focus window, then the script.
        TModalWindow* modal = AsModal(w);
        TWindow* focus = modal ? modal->GetFocusWindow() : nullptr;
        if (focus)
        {
            TMessage* held = UnwrapMessage(message);
            if (focus->OnMessage(held ? held : message))
            {
                delete message;
                return;
            }
        }
        // The focus window declined, so the outer message goes to the script; without a manager it
        // is deleted.
        if (TWindowManager* manager = TWindowManager::Instance())
            manager->OnScriptMessage(message, nullptr);
        else
            delete message;
        return;
    }
    // No modal window was found above the target, so the message is dropped.
    delete message;
}

void TWindowManager::OnScriptMessage(TMessage* message, TLuaFunction* command)
{
    if (mScript)
    {
        mScript->DeliverMessage(message, command);
        return;
    }
    DebugLog(TString::Format("TWindowManager::OnScriptMessage dumps message[%s] command[%s] "
                             "without processing [no script]",
                             LogPointer(message).CStr(), LogPointer(command).CStr()));
    delete message;
}

void TWindowManager::Draw()
{
    mFrameAborted = false;
    TPlatform* platform = TPlatform::Instance();
    // The frame time comes from the platform timer, or from the monotonic clock when there is no
    // platform.
    mFrameTime = platform ? platform->GetTimer() : TClock::MonotonicMilliseconds();
    if (!GetTopModal())
        return;
    if (RenderDeviceReady())
    {
        if (platform)
            platform->GetTaskList()->Run(1);
        // A task may have popped the top modal window.
        if (TModalWindow* top = AsModal(GetTopModal()))
            top->RunTasks(1);
    }
    // Cleared again so that a pop made by a task does not cancel this frame's drawing.
    mFrameAborted = false;
    TRenderer* renderer = TRenderer::Existing();
    // With no renderer or a lost device the frame draws nothing and the dirty flag stays set.
    if (!renderer || !renderer->BeginDraw())
        return;
    renderer->ClearZBuffer(1.0f);
    mDirty = false;
    DrawModals();
    // Top-level windows are drawn after the modal stack.
    for (TWindow* window : mTopLevel)
        window->DrawTree();
    renderer->EndDraw(true);
}

void TWindowManager::DrawModals()
{
    // Nothing is drawn after an abort, with an empty stack, or without a ready device.
    if (mFrameAborted || mModalStack.empty() || !RenderDeviceReady())
        return;
    if (mTopModalOnly)
    {
        // Set from Lua through SetTopModalOnly: only the top modal window's tree is drawn.
        GetTopModal()->DrawTree();
        return;
    }
    // Bottom first. A copy: a window's drawing may pop modal windows (they stay alive until
    // the end of the update, and the frame stops drawing at once).
    const std::vector<TWindow*> bottomUp(mModalStack.rbegin(), mModalStack.rend());
    size_t first = 0;
    if (mScreen)
    {
        TRect screen;
        mScreen->GetScreenRect(screen);
        // Searches from the top down for the highest opaque window whose screen rectangle covers
        // the screen's. For example, with the screen, an opaque full-screen B and a dialog C,
        // first becomes 1 and only B and C are drawn. With no match, drawing starts at the bottom.
        for (size_t i = bottomUp.size(); i-- > 0;)
        {
            TWindow* w = bottomUp[i];
            TRect rect;
            w->GetScreenRect(rect);
            if ((w->GetFlags() & kWindowOpaque) && rect.left <= screen.left &&
                rect.top <= screen.top && rect.right >= screen.right &&
                rect.bottom >= screen.bottom)
            {
                first = i;
                break;
            }
        }
    }
    for (size_t i = first; i < bottomUp.size(); ++i)
    {
        // The device is checked before each tree, and an abort caused by a pop stops the drawing
        // at once.
        if (!RenderDeviceReady())
            return;
        bottomUp[i]->DrawTree();
        if (mFrameAborted)
            return;
    }
}

bool TWindowManager::Update(float seconds)
{
    (void)seconds;
    TPlatform* platform = TPlatform::Instance();
    if (platform)
        platform->GetTaskList()->Run(0);
    DispatchQueuedMessages();
    // The top modal window is read after the messages are delivered, so it reflects any pop they
    // caused.
    if (TModalWindow* top = AsModal(GetTopModal()))
        top->RunTasks(0);
    FlushDestroyed();
    return platform != nullptr;
}

void TWindowManager::Shutdown()
{
    // Hooks are deleted first. Popping every modal window, the screen included since SetScreen
    // pushed it, queues them all for FlushDestroyed. Top-level windows and leftover messages are
    // deleted last.
    for (TMessageHook* hook : mHooks)
        delete hook;
    mHooks.clear();
    while (!mModalStack.empty())
        PopModal();
    mScreen = nullptr;
    FlushDestroyed();
    for (TWindow* window : mTopLevel)
        delete window;
    mTopLevel.clear();
    for (TMessage* message : mMessages)
        delete message;
    mMessages.clear();
}

} // namespace TS50
