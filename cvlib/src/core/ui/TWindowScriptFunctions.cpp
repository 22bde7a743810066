// The engine functions the window script offers to Lua, registered in a fixed order. Windows
// are looked up by name below the top modal window ("from the top modal") or below it and then
// each window up to the root ("in the modal chain"); the creation window is the top of the
// script's creation stack, and the functions that need it do nothing without one.

#include "core/ui/TWindowScript.h"

#include "core/files/TStringTable.h"
#include "core/platform/EngineServices.h"
#include "core/platform/Settings.h"
#include "core/platform/TClock.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TRandom.h"
#include "core/render/TRenderer.h"
#include "core/render/TTexture.h"
#include "core/script/LuaBinding.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TButton.h"
#include "core/ui/TImage.h"
#include "core/ui/TLayeredWindow.h"
#include "core/ui/TMessage.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TSlider.h"
#include "core/ui/TText.h"
#include "core/ui/TTextEdit.h"
#include "core/ui/TWindowManager.h"

#include <algorithm>
#include <cmath>

namespace TS50
{

// Messages reach Lua as message userdata, which owns them; null gives nil.
template <> struct TLuaValue<TMessage*>
{
    // Lets a bound function return a TMessage* to Lua. CreateCloseMessage returns null when there
    // is no creation window, and that reaches the script as nil rather than as an empty userdata.
    static void Push(lua_State* L, TMessage* message)
    {
        if (message)
            PushMessageUserdata(L, message);
        else
            lua_pushnil(L);
    }
};

namespace
{

// Prefers the manager that attached this script and falls back to the global instance. The result
// can still be null, so every caller checks it before use.
TWindowManager* Manager(const TWindowScript* script)
{
    TWindowManager* manager = script->GetManager();
    return manager ? manager : TWindowManager::Instance();
}

// Checked downcast by class id. A null window or a window of another kind both give null, so it
// can wrap a lookup that may already have failed.
template <class T> T* As(TWindow* window)
{
    return window && window->IsKindOf(T::ClassId()) ? static_cast<T*>(window) : nullptr;
}

// Overlap of two rectangles that never comes out inverted. For a = (0,0,10,10) and b =
// (20,0,30,10), left is 20 and right is 10, so right is raised to 20 and the result has zero
// width.
TRect Intersect(const TRect& a, const TRect& b)
{
    TRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

} // namespace

// Binds each member on the script's own state under the Lua name scripts call. Several Lua names
// differ from the C++ name by a leading underscore, such as _Load for Load.
void TWindowScript::RegisterFunctions()
{
    lua_State* L = mState;
    SetLuaMember(L, "RandRange", this, &TWindowScript::RandRange);
    SetLuaMember(L, "RandFloat", this, &TWindowScript::RandFloat);
    SetLuaMember(L, "LoaderReset", this, &TWindowScript::LoaderReset);
    SetLuaMember(L, "_Load", this, &TWindowScript::Load);
    SetLuaMember(L, "_Unload", this, &TWindowScript::Unload);
    SetLuaMember(L, "PostCreate", this, &TWindowScript::PostCreate);
    SetLuaMember(L, "GetLabel", this, &TWindowScript::GetLabel);
    SetLuaMember(L, "_RegisterHotkey", this, &TWindowScript::RegisterHotkey);
    SetLuaMember(L, "SetLabel", this, &TWindowScript::SetLabel);
    SetLuaMember(L, "TagHotKey", this, &TWindowScript::TagHotKey);
    SetLuaMember(L, "_SetBitmap", this, &TWindowScript::SetBitmap);
    SetLuaMember(L, "SetPosition", this, &TWindowScript::SetPosition);
    SetLuaMember(L, "PlaySound", this, &TWindowScript::PlaySound);
    SetLuaMember(L, "SetCommand", this, &TWindowScript::SetCommand);
    SetLuaMember(L, "StripKeyFromLabel", this, &TWindowScript::StripKeyFromLabel);
    SetLuaMember(L, "SetWindowName", this, &TWindowScript::SetWindowName);
    SetLuaMember(L, "FillRect", this, &TWindowScript::FillRect);
    SetLuaMember(L, "GetTimer", this, &TWindowScript::GetTimer);
    SetLuaMember(L, "GetConfig", this, &TWindowScript::GetConfig);
    SetLuaMember(L, "IsEnabled", this, &TWindowScript::IsEnabled);
    SetLuaMember(L, "DoSelectLayer", this, &TWindowScript::DoSelectLayer);
    SetLuaMember(L, "SetWindowVisible", this, &TWindowScript::SetWindowVisible);
    SetLuaMember(L, "GetButtonToggleState", this, &TWindowScript::GetButtonToggleState);
    SetLuaMember(L, "SetButtonToggleState", this, &TWindowScript::SetButtonToggleState);
    SetLuaMember(L, "PopWindow", this, &TWindowScript::PopWindow);
    SetLuaMember(L, "RealSetFocus", this, &TWindowScript::RealSetFocus);
    SetLuaMember(L, "StringToClipboard", this, &TWindowScript::StringToClipboard);
    SetLuaMember(L, "UpdateWindow", this, &TWindowScript::UpdateWindow);
    SetLuaMember(L, "PushModal", this, &TWindowScript::PushModal);
    SetLuaMember(L, "ClearModalChildren", this, &TWindowScript::ClearModalChildren);
    SetLuaMember(L, "GetWindowDepth", this, &TWindowScript::GetWindowDepth);
    SetLuaMember(L, "DoPopModal", this, &TWindowScript::DoPopModal);
    SetLuaMember(L, "HandleGetMessage", this, &TWindowScript::HandleGetMessage);
    SetLuaMember(L, "GenericCreate", this, &TWindowScript::GenericCreate);
    SetLuaMember(L, "CreateNamedMessage", this, &TWindowScript::CreateNamedMessage);
    SetLuaMember(L, "CreateCloseMessage", this, &TWindowScript::CreateCloseMessage);
    SetLuaMember(L, "PostMessage", this, &TWindowScript::PostMessage);
    SetLuaMember(L, "PostMessageToParent", this, &TWindowScript::PostMessageToParent);
    SetLuaMember(L, "_GetString", this, &TWindowScript::GetString);
    SetLuaMember(L, "_StartMovie", this, &TWindowScript::StartMovie);
    SetLuaMember(L, "_IsMoviePlaying", this, &TWindowScript::IsMoviePlaying);
    SetLuaMember(L, "IsMovieReady", this, &TWindowScript::IsMovieReady);
    SetLuaMember(L, "StopMovie", this, &TWindowScript::StopMovie);
    SetLuaMember(L, "_GetMovieVariable", this, &TWindowScript::GetMovieVariable);
    SetLuaMember(L, "_SetMovieVariable", this, &TWindowScript::SetMovieVariable);
    SetLuaMember(L, "ImageLoaded", this, &TWindowScript::ImageLoaded);
    SetLuaMember(L, "DestroyWindow", this, &TWindowScript::DestroyWindow);
    SetLuaMember(L, "DoFitToChildren", this, &TWindowScript::DoFitToChildren);
}

// Six built-in types. Through RegisterWindowType each name also becomes a Lua constructor that
// builds windows of that type from a description table.
void TWindowScript::RegisterBuiltInTypes()
{
    RegisterWindowType("Slider", &TSlider::Create);
    RegisterWindowType("Bitmap", &TImage::Create);
    RegisterWindowType("Button", &TButton::Create);
    RegisterWindowType("Text", &TText::Create);
    RegisterWindowType("TextEdit", &TTextEdit::Create);
    RegisterWindowType("Window", &TWindow::Create);
}

TWindow* TWindowScript::FindFromTopModal(const TString& name) const
{
    TWindowManager* manager = Manager(this);
    TWindow* top = manager ? manager->GetTopModal() : nullptr;
    // Null when there is no manager or no top modal window; the search covers only that window's
    // children.
    return top ? top->FindChild(name, -1) : nullptr;
}

// Walks from the top modal window up through its parents and returns the first match. A name found
// under the top modal therefore shadows the same name further up.
TWindow* TWindowScript::FindInModalChain(const TString& name) const
{
    TWindowManager* manager = Manager(this);
    for (TWindow* w = manager ? manager->GetTopModal() : nullptr; w; w = w->GetParent())
        if (TWindow* found = w->FindChild(name, -1))
            return found;
    return nullptr;
}

int TWindowScript::RandRange(int a, int b)
{
    // Returned signed: a range below zero stays below zero in Lua.
    if (TPlatform* platform = TPlatform::Instance())
        return platform->RandRange(a, b);
    // Function-local generator, used only when no platform exists; it keeps its sequence across
    // calls.
    static TRandom random;
    return random.Range(a, b);
}

float TWindowScript::RandFloat()
{
    if (TPlatform* platform = TPlatform::Instance())
        return platform->RandFloat();
    static TRandom random;
    return random.NextFloat();
}

// The type name is ignored. The description table is applied to the creation window after its
// children are built; nil or no creation window does nothing.
void TWindowScript::PostCreate(TLuaTable* description, TString typeName)
{
    (void)typeName;
    TWindow* window = GetCreationParent();
    if (!window || !description)
        return;
    TWindowStyle style(description);
    window->PostChildrenInit(style);
}

// Returns an empty string without a top modal window and a diagnostic string when the lookup
// fails. For example, a missing "ok" gives "ok_is_not_found". TText is tested before TButton.
TString TWindowScript::GetLabel(TString name)
{
    TWindowManager* manager = Manager(this);
    if (!manager || !manager->GetTopModal())
        return TString();
    TWindow* window = FindFromTopModal(name);
    if (!window)
        return name + "_is_not_found";
    if (TText* text = As<TText>(window))
        return text->GetText();
    if (TButton* button = As<TButton>(window))
        return button->GetLabel();
    return name + "_is_not_a_TText_window_or_TButton";
}

void TWindowScript::RegisterHotkey(TString key, TString command)
{
    TWindowManager* manager = Manager(this);
    // Empty keys are ignored, and the hotkey goes only to a top window that is a TModalWindow.
    if (key.IsEmpty() || !manager)
        return;
    if (TModalWindow* top = As<TModalWindow>(manager->GetTopModal()))
        top->SetHotKey(key, command);
}

// Writes the text to a TText or the label of a TButton; any other window, or none, is left as is.
void TWindowScript::SetLabel(TString name, TString text)
{
    TWindow* window = FindFromTopModal(name);
    if (TText* textWindow = As<TText>(window))
        textWindow->SetText(text);
    else if (TButton* button = As<TButton>(window))
        button->SetLabel(text);
}

// Underlines the first character of the label that matches the key's last character, ignoring
// case. For key "@s" and label "Save", the 'S' at 0 is found and the result is "<u>S</u>ave". The
// label comes back unchanged for an empty key or no match.
TString TWindowScript::TagHotKey(TString key, TString label, TString unused)
{
    (void)unused;
    if (key.IsEmpty())
        return label;
    const int at = label.FindChar(key.CharAt(key.Length() - 1), kSearchIgnoreCase);
    if (at < 0)
        return label;
    return label.Substring(0, at) + "<u>" + label.Substring(at, 1) + "</u>" +
           label.Substring(at + 1);
}

// Only image windows take the texture; the scale is passed through with it.
void TWindowScript::SetBitmap(TString name, TString image, float scale)
{
    if (TImage* window = As<TImage>(FindFromTopModal(name)))
        window->SetTexture(TTexture::Get(image), scale);
}

// x and y are rewritten in place by ResolveCoordinate before the move. Each uses the window's
// current size and the parent's matching dimension.
void TWindowScript::SetPosition(TString name, int x, int y)
{
    TWindow* window = FindFromTopModal(name);
    if (!window)
        return;
    int width = window->GetWidth();
    int height = window->GetHeight();
    ResolveCoordinate(window, x, width, ParentWidth, false, false);
    ResolveCoordinate(window, y, height, ParentHeight, false, false);
    window->SetPosition(x, y);
}

// Takes argument 1 as the button name and argument 2 as the function. It returns no Lua values,
// and it does nothing unless both a button and a function are given.
int TWindowScript::SetCommand(lua_State* L)
{
    TButton* button = As<TButton>(FindFromTopModal(TLuaValue<TString>::Get(L, 1)));
    if (!button || !lua_isfunction(L, 2))
        return 0;
    // Kept on the script's own thread, which outlives the coroutine that set it.
    lua_pushvalue(L, 2);
    lua_xmove(L, mState, 1);
    // The TLuaFunction is built from the copy just moved to the top of mState.
    button->SetAction(new TButton::LuaAction(new TLuaFunction(mState)));
    return 0;
}

// Removes only the first '&' in the text and returns the text and the key. The key is made from
// "@" and the character after the '&'. It stays empty when the '&' is last or that character is
// above 127, though the '&' is still removed. "&Save" gives "Save" as the text.
int TWindowScript::StripKeyFromLabel(lua_State* L)
{
    TString text = TLuaValue<TString>::Get(L, 1);
    TString key;
    const int at = text.FindChar('&', 0);
    if (at >= 0)
    {
        if (at + 1 < text.Length())
        {
            const int ch = text.CharAt(at + 1);
            if (ch <= 127)
                key = TString("@") + ch;
        }
        text.Erase(at, 1);
    }
    TLuaValue<TString>::Push(L, text);
    TLuaValue<TString>::Push(L, key);
    return 2;
}

void TWindowScript::SetWindowName(TString name)
{
    // Renames the creation window, the window currently being built.
    if (TWindow* window = GetCreationParent())
        window->SetName(name);
}

// Reads rect[1..4] as left, top, right and bottom and colour[1..4] as the colour components;
// missing entries read as 0. Nothing is drawn without a renderer or either table.
void TWindowScript::FillRect(TLuaTable* rect, TLuaTable* colour)
{
    TWindowManager* manager = Manager(this);
    TRenderer* renderer = TRenderer::Existing();
    if (!rect || !colour || !renderer)
        return;
    const auto element = [rect](int i)
    {
        const double value = rect->GetNumberAt(i, 0);
        // Non-finite numbers become 0, and the rest are clamped to ±1e9 so the int conversion
        // cannot overflow.
        return std::isfinite(value) ? int(std::clamp(value, -1e9, 1e9)) : 0;
    };
    TRect area(element(1), element(2), element(3), element(4));
    // Trims the area to the screen rectangle when a screen exists.
    if (TWindow* root = manager ? manager->GetScreen() : nullptr)
        area = Intersect(area, root->GetRect());
    const TColor fill(float(colour->GetNumberAt(1, 0)), float(colour->GetNumberAt(2, 0)),
                      float(colour->GetNumberAt(3, 0)), float(colour->GetNumberAt(4, 0)));
    // The clip rect is pushed and popped around the fill, so the clip state is restored
    // afterwards.
    renderer->PushClipRect(area);
    renderer->FillRect(area, fill);
    renderer->PopClipRect();
}

double TWindowScript::GetTimer()
{
    TPlatform* platform = TPlatform::Instance();
    // Falls back to monotonic milliseconds when there is no platform.
    return platform ? platform->GetTimer() : double(TClock::MonotonicMilliseconds());
}

TString TWindowScript::GetConfig(TString key, TString defaultValue)
{
    return GetSetting(key, defaultValue);
}

bool TWindowScript::IsEnabled(TString key)
{
    return GetSettingBool(key);
}

void TWindowScript::DoSelectLayer(int layer)
{
    // Applies only when the creation window is a layered window.
    if (TLayeredWindow* window = As<TLayeredWindow>(GetCreationParent()))
        window->SelectLayer(layer);
}

// Sets or clears only the visible bit, keeping the other flags, and marks the manager dirty. It
// returns true whenever the window is found, even if the bit was already set that way.
bool TWindowScript::SetWindowVisible(TString name, bool visible)
{
    TWindow* window = FindInModalChain(name);
    if (!window)
        return false;
    const uint32_t flags = window->GetFlags();
    window->SetFlags(visible ? flags | kWindowVisible : flags & ~uint32_t(kWindowVisible));
    // Hiding a button also calls its OnMouseLeave.
    if (!visible && As<TButton>(window))
        window->OnMouseLeave();
    if (TWindowManager* manager = Manager(this))
        manager->MarkDirty();
    return true;
}

bool TWindowScript::GetButtonToggleState(TString name)
{
    TButton* button = As<TButton>(FindInModalChain(name));
    // False both for a missing window and for a window that is not a button.
    return button && button->IsOn();
}

// Unlike GetButtonToggleState, this does not stop at the first match. Every button of that name
// found from each window up the modal chain is set.
void TWindowScript::SetButtonToggleState(TString name, bool state)
{
    TWindowManager* manager = Manager(this);
    for (TWindow* w = manager ? manager->GetTopModal() : nullptr; w; w = w->GetParent())
        if (TButton* button = As<TButton>(w->FindChild(name, -1)))
            button->SetToggleState(state);
}

void TWindowScript::PopWindow()
{
    // The bottom entry is never popped, so once a window is pushed the stack keeps at least one.
    if (mCreationStack.size() > 1)
        mCreationStack.pop_back();
}

void TWindowScript::RealSetFocus(TString name)
{
    // The name is searched under the creation window, not under the top modal window.
    TWindow* window = GetCreationParent();
    TWindowManager* manager = Manager(this);
    if (window && manager)
        manager->SetFocus(window->FindChild(name, -1));
}

bool TWindowScript::StringToClipboard(TString text)
{
    TPlatform* platform = TPlatform::Instance();
    return platform && platform->SetClipboardText(text);
}

void TWindowScript::UpdateWindow()
{
    if (TWindowManager* manager = Manager(this))
        manager->MarkDirty();
}

// Names and pushes a new modal window and returns its hex id for later use from Lua. It returns an
// empty string without a manager.
TString TWindowScript::PushModal(TString name)
{
    TWindowManager* manager = Manager(this);
    if (!manager)
        return TString();
    auto* modal = new TModalWindow();
    modal->SetName(name);
    manager->PushModal(modal);
    return modal->GetHexId();
}

void TWindowScript::ClearModalChildren()
{
    TWindowManager* manager = Manager(this);
    TModalWindow* top = manager ? As<TModalWindow>(manager->GetTopModal()) : nullptr;
    if (!top)
        return;
    // Empties the top modal window of tasks and children and resets its size and position to zero,
    // leaving it ready to be refilled.
    top->ClearTasks();
    top->DeleteChildren();
    top->SetSize(0, 0);
    top->SetPosition(0, 0);
}

// Counts the top modal window and each ancestor up to the root. A top modal window with one
// ancestor gives 2, and no top modal window gives 0.
int TWindowScript::GetWindowDepth()
{
    TWindowManager* manager = Manager(this);
    int depth = 0;
    for (TWindow* w = manager ? manager->GetTopModal() : nullptr; w; w = w->GetParent())
        ++depth;
    return depth;
}

void TWindowScript::DoPopModal(TString name)
{
    if (TWindowManager* manager = Manager(this))
        manager->PopModalByName(name);
}

TMessage* TWindowScript::CreateNamedMessage(int kind, TString name)
{
    // The message is made with a null third argument, and the kind is passed through unchecked.
    return new TMessage(kind, name, nullptr);
}

TMessage* TWindowScript::CreateCloseMessage()
{
    // Targets the creation window by its hex id; without one, Lua receives nil.
    TWindow* window = GetCreationParent();
    return window ? new TMessage(kCloseWindow, window->GetHexId(), nullptr) : nullptr;
}

// Argument 1 must be message userdata, otherwise nothing is posted. Posting to the parent targets
// the top modal window's parent, or null when there is no top modal window.
int TWindowScript::PostLuaMessage(lua_State* L, bool toParent)
{
    TMessage* held = ToMessageUserdata(L, 1);
    TWindowManager* manager = Manager(this);
    if (!held || !manager)
        return 0;
    if (toParent)
    {
        TWindow* top = manager->GetTopModal();
        held->target = top ? top->GetParent() : nullptr;
    }
    // The wrapper keeps the userdata on the script's own thread: the coroutine that posted it
    // may end before the message is delivered.
    lua_pushvalue(L, 1);
    lua_xmove(L, mState, 1);
    manager->PostMessage(new TLuaMessageWrapper(mState));
    return 0;
}

int TWindowScript::PostMessage(lua_State* L)
{
    return PostLuaMessage(L, false);
}

int TWindowScript::PostMessageToParent(lua_State* L)
{
    return PostLuaMessage(L, true);
}

TString TWindowScript::GetString(TString key, TString a1, TString a2, TString a3, TString a4,
                                 TString a5)
{
    // A leading "#" returns the rest as it stands, so "#Hello" gives "Hello". Otherwise the key
    // goes through the string table with up to five arguments, and the key itself comes back when
    // there is no table.
    if (key.CharAt(0) == '#')
        return key.Substring(1);
    TPlatform* platform = TPlatform::Instance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(key, a1, a2, a3, a4, a5) : key;
}

bool TWindowScript::ImageLoaded(TString name)
{
    // True only for an image window that currently holds a texture.
    TImage* image = As<TImage>(FindFromTopModal(name));
    return image && image->GetTexture();
}

// Searches only under the creation window, and does nothing if the name is not found there.
void TWindowScript::DestroyWindow(TString name)
{
    TWindow* creation = GetCreationParent();
    TWindow* window = creation ? creation->FindChild(name, -1) : nullptr;
    TWindow* parent = window ? window->GetParent() : nullptr;
    TWindowManager* manager = Manager(this);
    if (!parent || !manager)
        return;
    // The creation stack must not keep a window that is going away.
    std::erase_if(mCreationStack,
                  [window](TWindow* entry)
                  {
                      // An entry goes if it is the doomed window or lies anywhere below it.
                      for (TWindow* up = entry; up; up = up->GetParent())
                          if (up == window)
                              return true;
                      return false;
                  });
    // The creation stack is pruned before removal and destruction, so no entry refers to the
    // window once it is destroyed.
    parent->RemoveChild(window);
    manager->SafeDestroyWindow(window);
}

void TWindowScript::PlaySound(TString name)
{
    // The sound subsystem sits above the window system: it plays through the service table.
    const TSoundServices& sound = EngineServices().sound;
    // The sound is looked up by name and then played, both through the service table.
    sound.playSound(sound.getSound(name));
}

void TWindowScript::DoFitToChildren()
{
    // Sizes the creation window to fit its children; nothing happens without one.
    if (TWindow* window = GetCreationParent())
        window->FitToChildren();
}

} // namespace TS50
