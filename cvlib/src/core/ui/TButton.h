#pragma once

// A push, toggle or radio button. Its state images are child windows in layers (normal,
// pressed, rollover; toggles add the "on" images), it plays a sound on press and rollover,
// may have a hit mask, and may close its dialog or answer Enter ("default") or Escape
// ("cancel"). Pressing it runs its action (a Lua "command") and posts kButtonPress.
//
// States: 0 normal, 1 pressed, 2 rollover; 3 is only the click notification.
//
// Sound lies above the window system, so the button's sounds come through the sound entries of
// EngineServices (none while no sound subsystem registered them).

#include "core/ui/TLayeredWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TS50
{

class TLuaFunction;
class TSound;
class TTexture;

class TButton : public TLayeredWindow
{
public:
    enum TType
    {
        kPush = 0,
        kToggle = 1,
        kRadio = 2,
    };
    enum TState
    {
        kNormal = 0,
        kPressed = 1,
        kRollover = 2,
        kClicked = 3,
    };

    // Run when the button is pressed.
    class Action
    {
    public:
        virtual ~Action() = default;
        virtual void Run(TButton* button) = 0;
    };

    // Runs a Lua function (owned) through the window manager, which runs the function; the
    // function can ask GetButtonName() which button called it (a closure holding the name as
    // a value, never spliced into code).
    class LuaAction : public Action
    {
    public:
        explicit LuaAction(TLuaFunction* function);
        ~LuaAction() override;
        void Run(TButton* button) override;

    private:
        TLuaFunction* mFunction;
    };

    static TWindow* Create();
    static TClassId ClassId();

    TButton();
    ~TButton() override;

    const char* GetClassName() const override { return "TButton"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TLayeredWindow::IsKindOf(id);
    }
    bool OnAttach() override;
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    // A press: runs the command; true while the button's dialog is still on top.
    virtual bool Click();
    // Plays the state's sound and shows its layer.
    virtual void OnStateChanged(int newState, int oldState);
    virtual void SetState(int state);

    // Posts the close and press messages and runs the action; true only when the action took
    // the button's dialog away.
    bool DoCommand();
    // Owned; replaces (and deletes) the previous action.
    void SetAction(Action* action);

    void SetType(int type);
    int GetType() const { return int(mStateWord & 0xF); }
    int GetState() const { return int((mStateWord >> 4) & 0x7); }
    bool IsOn() const { return mOn; }
    // Flips the toggle state and shows it.
    void Toggle();
    // Switching a radio button on switches the other buttons of its group off.
    void SetToggleState(bool on);

    // The text of the child window "label".
    void SetLabel(TString label);
    TString GetLabel();

    // Slot 1 is the press sound, slot 2 the rollover sound.
    void LoadSound(int index, TString name);
    // Copies the texture's pixels as the hit mask: dark pixels miss.
    void ReadMask(const std::shared_ptr<TTexture>& texture);
    bool HasMask() const { return !mMask.empty(); }
    // Outside the rectangle or on a dark mask pixel; a miss ends a press or rollover.
    bool MissesPoint(const TPoint& point);

private:
    void PlaySound(int index);

    // Bits 0-3 the type, bits 4-6 the state.
    uint32_t mStateWord = 0;
    bool mOn = false;
    Action* mAction = nullptr;
    std::shared_ptr<TSound> mSounds[3];
    std::vector<uint32_t> mMask;
    int mMaskWidth = 0;
    int mMaskHeight = 0;
};

} // namespace TS50
