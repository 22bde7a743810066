/*
 * Runs a dialog window: it turns keys into button presses, handles close and link messages, and
 * keeps track of focus, mouse capture and covering windows. Enter and Escape go to the default or
 * cancel button found by FindDefault; if that button does not act, kDefaultAction is sent to the
 * focused window instead. Hot keys are stored and looked up through NormalizeHotKey, so different
 * spellings of the same key meet on one map entry. mFocusWindow is applied again on each mouse
 * down and whenever the modal gets focus. The destructor posts kModalClosed.
 */
#include "core/ui/TModalWindow.h"

#include "core/platform/Log.h"
#include "core/platform/TClock.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformEvent.h"
#include "core/platform/WebAddress.h"
#include "core/ui/TButton.h"
#include "core/ui/TMessage.h"
#include "core/ui/TWindowManager.h"
#include "core/ui/WindowSpiders.h"

#include <algorithm>
#include <cctype>

namespace TS50
{

namespace
{

// 13 is the ASCII carriage return that Enter produces, and 27 is Escape.
constexpr int kEnterChar = 13;
constexpr int kEscapeChar = 27;

// Removes every occurrence of the word; true when there was one.
bool TakeWord(std::string& text, const char* word)
{
    bool found = false;
    const std::string w(word);
    // The search starts from the front again after each erase, so "ctrl-ctrl-p" loses both copies
    // and returns "p".
    for (size_t at = text.find(w); at != std::string::npos; at = text.find(w))
    {
        text.erase(at, w.size());
        found = true;
    }
    return found;
}

} // namespace

TString NormalizeHotKey(TString key)
{
    std::string text(key.CStr());
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string prefix;
    std::string part;
    // A lone "@" is too short to be a prefix, so it stays as the key itself. "@p" skips modifier
    // parsing and becomes "@P".
    if (text.size() > 1 && text[0] == '@')
    {
        prefix = "@";
        part = text.substr(1);
    }
    else
    {
        part = text;
        const bool shift = TakeWord(part, "shift-");
        // The bitwise | makes both calls run, so "control-ctrl-x" loses both words. With || the
        // second spelling would be left inside the key.
        const bool control = TakeWord(part, "control-") | TakeWord(part, "ctrl-");
        const bool alt = TakeWord(part, "alt-");
        // The order is fixed whatever order the input used: "alt-shift-x" becomes "shift-alt-X".
        prefix =
            std::string(shift ? "shift-" : "") + (control ? "ctrl-" : "") + (alt ? "alt-" : "");
    }
    // Only one-character keys are upper-cased, so "F1" stays "f1".
    if (part.size() == 1)
        part[0] = char(std::toupper(static_cast<unsigned char>(part[0])));
    return TString((prefix + part).c_str());
}

TWindow* TModalWindow::Create()
{
    return new TModalWindow();
}

TClassId TModalWindow::ClassId()
{
    // The factory's address serves as the class id, so every class with its own Create gets a
    // distinct id.
    return reinterpret_cast<TClassId>(&TModalWindow::Create);
}

TModalWindow::TModalWindow() : mTasks(new TTaskList()), mClock(TClock::Create())
{
    AddClassFlags(kWindowModal);
}

TModalWindow::~TModalWindow()
{
    // With no manager left, no kModalClosed is posted. The message's name is the window's hex id.
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->PostMessage(new TMessage(kModalClosed, GetHexId(), nullptr));
    delete mTasks;
    mTasks = nullptr;
}

bool TModalWindow::OnAttach()
{
    mClock->Resume();
    return true;
}

void TModalWindow::PostChildrenInit(TWindowStyle& style)
{
    // The window shrinks or grows to its children before the base class finishes initialising
    // them.
    FitToChildren();
    TWindow::PostChildrenInit(style);
}

bool TModalWindow::OnMessage(TMessage* message)
{
    // The named modal may be any window on the stack, not only this one. The message is handled
    // either way.
    if (message->kind == kCloseWindow && message->name.IsNotEmpty())
    {
        if (TWindowManager* manager = TWindowManager::Instance())
            manager->PopModalByName(message->name);
        return true;
    }
    // Find returns 0 only when "http=" starts the name, and Substring(5) drops those five
    // characters.
    if (message->name.Find("http=", 0) == 0)
    {
        const TString rest = message->name.Substring(5);
        if (rest.IsEmpty())
            return true;
        // Only web links leave the game, as one argument to the desktop's opener.
        const TString link = WebLinkFromMessage(rest);
        // An empty result from WebLinkFromMessage is logged and nothing is opened; the message
        // still counts as handled.
        if (link.IsEmpty())
            DebugLog(TString::Format("TModalWindow: link refused (only http and https links are "
                                     "opened): '%s'",
                                     rest.CStr()));
        else if (TPlatform* platform = TPlatform::Instance())
            platform->OpenUrl(link);
        return true;
    }
    return false;
}

bool TModalWindow::OnMouseDown(const TPoint& point)
{
    (void)point;
    TWindowManager* manager = TWindowManager::Instance();
    // The click returns true only when it has to pull focus back to the remembered window.
    if (mFocusWindow && manager && manager->GetFocus() != mFocusWindow)
    {
        manager->SetFocus(mFocusWindow);
        return true;
    }
    return false;
}

bool TModalWindow::OnChar(TString ch)
{
    // Only the first character is checked; any other key returns false.
    const int c = ch.CharAt(0);
    if (c != kEnterChar && c != kEscapeChar)
        return false;
    FindDefault buttons;
    Visit(buttons, false);
    // If DoCommand returns false, the key falls through to the kDefaultAction dispatch below.
    if (c == kEnterChar && buttons.defaultButton && buttons.defaultButton->DoCommand())
        return true;
    if (c == kEscapeChar && buttons.cancelButton && buttons.cancelButton->DoCommand())
        return true;
    TWindowManager* manager = TWindowManager::Instance();
    // With no manager or no focused window, the modal itself receives kDefaultAction. Enter and
    // Escape always return true.
    TWindow* start = manager && manager->GetFocus() ? manager->GetFocus() : this;
    DispatchWindowMessage(start, new TMessage(kDefaultAction, TString(), nullptr));
    return true;
}

bool TModalWindow::OnKeyDown(int key, int modifiers)
{
    TString prefix;
    // Bits 1, 2 and 4 stand for shift, ctrl and alt. Modifiers 3 with key "p" gives
    // "shift-ctrl-p", which is looked up as "shift-ctrl-P".
    if (modifiers & 1)
        prefix += "shift-";
    if (modifiers & 2)
        prefix += "ctrl-";
    if (modifiers & 4)
        prefix += "alt-";
    const TString name = GetKeyName(key);
    auto found = mHotKeys.find(NormalizeHotKey(prefix + name));
    // An exact modifier match wins. An "@" entry only answers when there is no exact match,
    // whatever modifiers are held.
    if (found == mHotKeys.end())
        found = mHotKeys.find(NormalizeHotKey(TString("@") + name));
    if (found == mHotKeys.end())
        return false;
    const TString button = found->second;
    ClickHotKeyButton(button);
    return true;
}

void TModalWindow::OnSetFocus(TWindow* previous)
{
    (void)previous;
    // With nothing remembered, focus stays on the modal itself.
    if (!mFocusWindow)
        return;
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->SetFocus(mFocusWindow);
}

void TModalWindow::SetHotKey(TString key, TString buttonName)
{
    // The key is normalised here so the same spelling is produced in OnKeyDown.
    const TString normalized = NormalizeHotKey(key);
    if (buttonName.IsNotEmpty())
        mHotKeys[normalized] = buttonName;
    else
        mHotKeys.erase(normalized);
}

void TModalWindow::AddTask(TTask* task)
{
    mTasks->AddTask(task);
}

void TModalWindow::RunTasks(int pass)
{
    mTasks->Run(pass);
}

void TModalWindow::ClearTasks()
{
    mTasks->Clear();
}

void TModalWindow::SetFocusWindow(TWindow* window)
{
    // Focus moves at once only if the modal holds it now; otherwise OnSetFocus or OnMouseDown
    // applies it later.
    mFocusWindow = window;
    TWindowManager* manager = TWindowManager::Instance();
    if (manager && manager->GetFocus() == this)
        manager->SetFocus(window);
}

void TModalWindow::AddCapture(TWindow* window)
{
    // Keeps the list free of duplicates.
    if (!IsCaptured(window))
        mCaptures.push_back(window);
}

void TModalWindow::RemoveCapture(TWindow* window)
{
    mCaptures.remove(window);
}

bool TModalWindow::IsCaptured(const TWindow* window) const
{
    return std::find(mCaptures.begin(), mCaptures.end(), window) != mCaptures.end();
}

void TModalWindow::SetCovered(TWindow* window, bool covers)
{
    // Being a set, the same window covering twice counts once, and a single uncover removes it.
    if (covers)
        mCovering.insert(window);
    else
        mCovering.erase(window);
    const uint32_t flags = GetFlags();
    // The opaque flag is set while at least one window covers the modal, and cleared when none
    // does.
    SetFlags(mCovering.empty() ? flags & ~uint32_t(kWindowOpaque) : flags | kWindowOpaque);
}

void TModalWindow::ClickHotKeyButton(const TString& name)
{
    TWindow* found = FindChild(name, -1);
    if (found && found->IsKindOf(TButton::ClassId()))
    {
        static_cast<TButton*>(found)->Click();
        return;
    }
    // A child that has the name but is not a TButton gets this same message.
    DebugLog(TString::Format("ERROR: Hot key button not found. Button:'%s'", name.CStr()));
}

} // namespace TS50
