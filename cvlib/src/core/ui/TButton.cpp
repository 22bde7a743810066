/*
 * Implements a layered button that maps its type and state to one of up to four image layers,
 * turns mouse events into press, rollover and click transitions, and on a click runs its action
 * and posts window messages. The mouse handlers move the state packed in mStateWord through
 * SetState, which calls OnStateChanged to choose the layer through LayerForState and to play a
 * sound. MissesPoint tests the rectangle and the optional mask, and drops the button back to
 * normal on a miss. Click hands off to DoCommand, which posts close and press messages and runs
 * the action, and then flips toggle and radio buttons; radio groups are switched by a two-pass
 * sibling walk.
 */
#include "core/ui/TButton.h"

#include "core/platform/EngineServices.h"
#include "core/render/TTexture.h"
#include "core/script/TLuaTable.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TImage.h"
#include "core/ui/TMessage.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TText.h"
#include "core/ui/TWindowManager.h"
#include "core/ui/TWindowScript.h"

#include <lua.hpp>

namespace TS50
{

namespace
{

// True when the window or any of its ancestors is the manager's screen. With no manager the screen
// is null, which no window in the chain equals, so the answer is false.
bool LiesUnderScreen(const TWindow* window, const TWindowManager* manager)
{
    const TWindow* screen = manager ? manager->GetScreen() : nullptr;
    for (const TWindow* up = window; up; up = up->GetParent())
        if (up == screen)
            return true;
    return false;
}

// The pressing button's name reaches Lua as a value, never as code text.
int ReturnButtonName(lua_State* L)
{
    // Upvalue 1 is the name string that SetButtonNameFunction pushed.
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

// Replaces the global GetButtonName with a closure over this name, so an action's function sees
// the button that ran it last.
void SetButtonNameFunction(lua_State* L, const TString& name)
{
    lua_pushlstring(L, name.CStr(), size_t(name.ByteLength()));
    lua_pushcclosure(L, ReturnButtonName, 1);
    lua_setglobal(L, "GetButtonName");
}

// Walks a radio button's siblings oldest first: the first pass finds the start of the
// button's group, the second switches the group's other buttons off.
class TRadioButtonSpider : public TWindowSpider
{
public:
    explicit TRadioButtonSpider(TButton* button) : mButton(button) {}

    // Returning false ends the walk. In the first pass groupStart ends as the last group-starting
    // sibling up to and including the button, and the walk stops at the button. In the second pass
    // the children before groupStart are skipped, and the next group start after it ends the walk.
    bool Visit(TWindow* child) override
    {
        const bool startsGroup = child->GetFlags() & kWindowGroupStart;
        if (!mSwitching)
        {
            // A button that starts a group is its own group's start.
            if (startsGroup)
                groupStart = child;
            return child != mButton;
        }
        if (!mInGroup)
        {
            if (child != groupStart)
                return true;
            mInGroup = true;
        }
        else if (startsGroup)
            return false;
        // Every other TButton in the group is switched off, whatever its type. The groupStart
        // child is reached here too, because the else branch skips the group-start test for it.
        if (child != mButton && child->IsKindOf(TButton::ClassId()))
            static_cast<TButton*>(child)->SetToggleState(false);
        return true;
    }

    void StartSwitching() { mSwitching = true; }

    TWindow* groupStart = nullptr;

private:
    TButton* mButton;
    bool mSwitching = false;
    bool mInGroup = false;
};

// The layer each state shows, by type; -1 shows nothing.
int LayerForState(int type, int state, bool on)
{
    // This also covers kClicked (3), so Click's notification changes no layer.
    if (state > TButton::kRollover)
        return -1;
    if (type == TButton::kPush)
        return state;
    if (type == TButton::kToggle || type == TButton::kRadio)
    {
        // Toggle and radio layers are 0 off, 1 on, 2 off rollover and 3 on rollover. Pressed shows
        // the opposite of the current setting, so a pressed off toggle shows layer 1, while an on
        // toggle in rollover shows 1 + 2 = 3.
        const int onLayer = on ? 1 : 0;
        if (state == TButton::kNormal)
            return onLayer;
        if (state == TButton::kPressed)
            return 1 - onLayer;
        return onLayer + 2;
    }
    return -1;
}

// Dark mask pixels (red, green and blue all at most this) are holes.
constexpr uint32_t kMaskThreshold = 19;

} // namespace

// Takes ownership of the function; the destructor deletes it.
TButton::LuaAction::LuaAction(TLuaFunction* function) : mFunction(function) {}

TButton::LuaAction::~LuaAction()
{
    delete mFunction;
}

void TButton::LuaAction::Run(TButton* button)
{
    TWindowManager* manager = TWindowManager::Instance();
    if (!manager)
        return;
    // The name is "LuaAction:" followed by the button's name, for example "LuaAction:ok".
    // GetButtonName is set before the manager runs the function, so the function can call it.
    auto* message = new TMessage(kCommandOnly, TString("LuaAction:") + button->GetName(), nullptr);
    if (TWindowScript* script = manager->GetScript())
        if (lua_State* L = script->GetLuaState())
            SetButtonNameFunction(L, button->GetName());
    manager->OnScriptMessage(message, mFunction);
}

TWindow* TButton::Create()
{
    return new TButton();
}

TClassId TButton::ClassId()
{
    // Each class's Create function has its own address, and that address serves as the class id.
    return reinterpret_cast<TClassId>(&TButton::Create);
}

TButton::TButton() : TLayeredWindow(4)
{
    SelectLayer(0);
}

TButton::~TButton()
{
    delete mAction;
}

bool TButton::OnAttach()
{
    SetState(kNormal);
    return true;
}

void TButton::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    const TString sound = style.GetString("sound", TString());
    const TString rolloverSound = style.GetString("rolloversound", TString());
    const TString mask = style.GetString("mask", TString());
    // The type is set before "on", so that a radio button switched on here switches its group off,
    // and before the graphics count reads it.
    SetType(style.GetInt("type", kPush));
    const float scale = float(style.GetNumber("scale", 1.0));

    // These flags are ORed onto the flags the base init set; none are cleared.
    uint32_t flags = 0;
    if (style.GetBool("sendToParent", false))
        flags |= kWindowSendToParent;
    if (style.GetBool("beginGroup", false))
        flags |= kWindowGroupStart;
    if (style.GetBool("close", false))
        flags |= kWindowClose;
    if (style.GetBool("default", false))
        flags |= kWindowDefault;
    if (style.GetBool("cancel", false))
        flags |= kWindowCancel;
    if (style.GetBool("on", false))
        SetToggleState(true);
    SetFlags(GetFlags() | flags);

    // Slot 1 plays on a click and slot 2 on entering rollover. Slot 0, played on returning to
    // normal, is left empty here.
    if (sound.IsNotEmpty())
        LoadSound(1, sound);
    if (rolloverSound.IsNotEmpty())
        LoadSound(2, rolloverSound);
    if (mask.IsNotEmpty())
        ReadMask(TTexture::Get(mask));
    // "tooltip" is part of the description language but shows nothing.
    style.GetString("tooltip", TString());

    if (TLuaTable* graphics = style.GetTable("graphics"))
    {
        // One image per layer: push buttons fill layers 0-2, toggles and radios all four.
        const int count = GetType() == kPush ? 3 : 4;
        int32_t imageFlags = 0;
        // hflip assigns and vflip ORs, so setting both keeps both flags.
        if (style.GetBool("hflip", false))
            imageFlags = TImage::kFlipHorizontal;
        if (style.GetBool("vflip", false))
            imageFlags |= TImage::kFlipVertical;
        const bool rotate = style.GetBool("rotate", false);
        for (int i = 0; i < count; ++i)
        {
            // Lua arrays are 1-based, so entry i + 1 goes to layer i. An empty entry leaves that
            // layer without an image.
            const TString name = graphics->GetStringAt(i + 1, TString());
            if (name.IsEmpty())
                continue;
            auto* image = new TImage(true);
            image->SetTexture(TTexture::Get(name), scale);
            image->SetName(TString::Format("image%d", i));
            image->SetDrawFlags(imageFlags);
            image->SetRotate(rotate);
            // Selecting layer i before AddChild makes the image a member of that layer only.
            SelectLayer(i);
            AddChild(image, true);
        }
        // The table that GetTable returned is freed here, once it has been read.
        delete graphics;
        FitToChildren();
    }
    if (TLuaFunction* command = style.GetFunction("command"))
        SetAction(new LuaAction(command));
    // Layer 0 shows; children added from now on (the label) belong to every layer.
    SelectLayer(-1);
}

void TButton::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    // This runs again once children such as the label exist. It reshows the layer for the current
    // toggle setting, for example layer 1 for an on toggle, after Init's SelectLayer(-1) showed
    // layer 0.
    SetState(kNormal);
}

void TButton::SetType(int type)
{
    // Bits 4 and up are kept. For example, type 2 turns a word of 0x21 into 0x22.
    mStateWord = (mStateWord & ~0xFu) | (uint32_t(type) & 0xFu);
}

void TButton::SetState(int state)
{
    const int old = GetState();
    // The state is masked to three bits at bit 4, so state 2 stores 0x20. OnStateChanged runs even
    // when the state is unchanged, which Toggle and SetToggleState use to reshow the layer.
    mStateWord = (mStateWord & ~0x70u) | ((uint32_t(state) & 0x7u) << 4);
    OnStateChanged(state, old);
}

void TButton::OnStateChanged(int newState, int oldState)
{
    // A sound plays only on a real change to normal or rollover while the button shows. The press
    // sound comes from Click, not from entering the pressed state.
    if (newState != oldState && newState != kPressed && oldState != kClicked && newState >= 0 &&
        newState <= kRollover && IsShowing())
        PlaySound(newState);
    const int layer = LayerForState(GetType(), newState, mOn);
    if (layer >= 0)
        SelectLayer(layer);
}

void TButton::PlaySound(int index)
{
    // The index is not checked; the callers pass 0-2.
    if (mSounds[index])
        EngineServices().sound.playSound(mSounds[index]);
}

void TButton::LoadSound(int index, TString name)
{
    // Indices outside 0-2 are ignored. "?inmemory" is a loader option carried in the name.
    if (index >= 0 && index < 3)
        mSounds[index] = EngineServices().sound.getSound(name + "?inmemory");
}

void TButton::ReadMask(const std::shared_ptr<TTexture>& texture)
{
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    // A failed lock leaves any earlier mask in place.
    if (!texture || !texture->Lock(&pixels, &pitch, kLockReadOnly))
        return;
    const int width = texture->GetWidth();
    const int height = texture->GetHeight();
    // Pitch counts pixels, because the pointer is uint32_t, and it may be wider than a row, so
    // rows are copied one by one to pack them. With width 3 and pitch 4, row 1 starts at texture
    // pixel 4 and at mask pixel 3.
    if (pixels && width > 0 && height > 0 && pitch >= width)
    {
        mMask.assign(size_t(width) * size_t(height), 0);
        for (int y = 0; y < height; ++y)
            std::copy(pixels + size_t(y) * size_t(pitch),
                      pixels + size_t(y) * size_t(pitch) + size_t(width),
                      mMask.begin() + ptrdiff_t(size_t(y) * size_t(width)));
        mMaskWidth = width;
        mMaskHeight = height;
    }
    // This is reached after every successful lock, including when the sizes were unusable.
    texture->Unlock();
}

bool TButton::MissesPoint(const TPoint& point)
{
    bool hit = point.x >= 0 && point.y >= 0 && point.x < GetWidth() && point.y < GetHeight();
    if (hit && !mMask.empty() && mMaskWidth > 0 && mMaskHeight > 0)
    {
        // The mask is stretched over the window. A 200-wide window with a 100-wide mask maps x =
        // 150 to column 75. A point that rounds outside the mask misses.
        const int mx = int(float(point.x) / (float(GetWidth()) / float(mMaskWidth)));
        const int my = int(float(point.y) / (float(GetHeight()) / float(mMaskHeight)));
        hit = false;
        if (mx >= 0 && my >= 0 && mx < mMaskWidth && my < mMaskHeight)
        {
            const uint32_t pixel = mMask[size_t(my) * size_t(mMaskWidth) + size_t(mx)];
            // Bits 16-23, 8-15 and 0-7 are tested and the top byte is ignored. A pixel with any of
            // them above 19 is solid.
            hit = ((pixel >> 16) & 0xFF) > kMaskThreshold ||
                  ((pixel >> 8) & 0xFF) > kMaskThreshold || (pixel & 0xFF) > kMaskThreshold;
        }
    }
    // A miss resets the button to normal and releases the capture, so callers don't have to.
    if (!hit)
        OnMouseLeave();
    return !hit;
}

bool TButton::OnMouseDown(const TPoint& point)
{
    // Capture is taken only from normal, because a rollover button already holds it from
    // OnMouseMove.
    if (GetState() == kNormal)
        SetMouseCapture(true);
    SetState(kPressed);
    // The point is tested after pressing, so a press on a mask hole falls straight back to normal.
    MissesPoint(point);
    return true;
}

bool TButton::OnMouseMove(const TPoint& point)
{
    if (MissesPoint(point))
        return false;
    // Pressed and rollover buttons keep their state while the pointer stays on them.
    if (GetState() != kNormal)
        return true;
    SetState(kRollover);
    SetMouseCapture(true);
    return true;
}

bool TButton::OnMouseUp(const TPoint& point)
{
    // A release without a press or rollover, or off the button, does nothing more; a miss has
    // already reset it.
    if (GetState() == kNormal || MissesPoint(point))
        return true;
    // A click that reports its dialog still on top ends the handling here, without the rollover
    // below.
    if (GetState() == kPressed && !Click())
        return true;
    if (IsShowing())
        SetState(kRollover);
    else
        OnMouseLeave();
    return true;
}

bool TButton::OnMouseLeave()
{
    if (GetState() != kNormal)
        SetMouseCapture(false);
    SetState(kNormal);
    return true;
}

bool TButton::Click()
{
    // State 3 reaches OnStateChanged only as a notification for overrides. It is never stored,
    // plays no sound and selects no layer.
    OnStateChanged(kClicked, kPressed);
    if (IsShowing())
        PlaySound(kPressed);
    if (!DoCommand())
    {
        if (GetType() == kRadio)
            SetToggleState(true);
        else if (GetType() == kToggle)
            Toggle();
        TWindowManager* manager = TWindowManager::Instance();
        TModalWindow* modal = GetModalParent();
        // While the button's dialog is still the top modal window, Click returns true and skips
        // the reset below.
        if (manager && modal && manager->GetTopModal() == modal)
            return true;
    }
    OnMouseLeave();
    return false;
}

bool TButton::DoCommand()
{
    TWindowManager* manager = TWindowManager::Instance();
    if (!manager)
        return false;
    if (GetFlags() & kWindowClose)
    {
        // Closing posts kCloseWindow with the dialog's hex id and leaves the button's name in
        // gReturnValue. A button outside any modal window closes nothing.
        if (TModalWindow* modal = GetModalParent())
        {
            manager->PostMessage(new TMessage(kCloseWindow, modal->GetHexId(), nullptr));
            if (TWindowScript* script = manager->GetScript())
                script->SetGlobalString("gReturnValue", GetName());
        }
    }
    TWindow* target = GetParent();
    if (GetFlags() & kWindowSendToParent)
    {
        TWindow* top = manager->GetTopModal();
        // sendToParent aims at the parent of the top modal window, or at nothing when no modal
        // window is open.
        target = top ? top->GetParent() : nullptr;
    }
    auto* press = new TMessage(kButtonPress, GetName(), target);
    if (!mAction)
    {
        manager->PostMessage(press);
        return false;
    }
    mAction->Run(this);
    // The button is still under the screen, so the action left its dialog in place and the press
    // goes out as usual.
    if (LiesUnderScreen(this, manager))
    {
        manager->PostMessage(press);
        return false;
    }
    // The action took the dialog away. Only a press aimed outside it through sendToParent is still
    // posted; otherwise the message is freed here.
    if (GetFlags() & kWindowSendToParent)
        manager->PostMessage(press);
    else
        delete press;
    return true;
}

void TButton::SetAction(Action* action)
{
    // Setting the current action again keeps it; passing null deletes the old one.
    if (action != mAction)
        delete mAction;
    mAction = action;
}

void TButton::Toggle()
{
    mOn = !mOn;
    // Reselects the layer for the new setting. The state is unchanged, so no sound plays.
    SetState(GetState());
}

void TButton::SetToggleState(bool on)
{
    TWindow* parent = GetParent();
    // Only switching a radio button on while it has a parent touches its siblings.
    if (GetType() == kRadio && on && parent)
    {
        TRadioButtonSpider spider(this);
        parent->Visit(spider, true);
        // Without a group start up to the button, no sibling is switched off.
        if (spider.groupStart)
        {
            spider.StartSwitching();
            parent->Visit(spider, true);
        }
    }
    mOn = on;
    SetState(GetState());
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->MarkDirty();
}

void TButton::SetLabel(TString label)
{
    // Only a TText child named label is used. Otherwise SetLabel does nothing and GetLabel returns
    // an empty string.
    TWindow* window = FindChild("label", -1);
    if (window && window->IsKindOf(TText::ClassId()))
        static_cast<TText*>(window)->SetText(std::move(label));
}

TString TButton::GetLabel()
{
    TWindow* window = FindChild("label", -1);
    if (window && window->IsKindOf(TText::ClassId()))
        return static_cast<TText*>(window)->GetText();
    return TString();
}

} // namespace TS50
