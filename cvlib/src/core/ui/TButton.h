#pragma once

// A push button: its state images are child windows in layers, and pressing it runs its
// action and posts kButtonPress. A "close" button closes its dialog; "default" and "cancel"
// buttons answer Enter and Escape in their dialog.
//
// This holds the press itself (Click, DoCommand and the action); the button's description
// keys, states, sounds, hit mask and toggle groups build on it.

#include "core/ui/TLayeredWindow.h"

namespace TS50
{

class TButton : public TLayeredWindow
{
public:
    // Run when the button is pressed.
    class Action
    {
    public:
        virtual ~Action() = default;
        virtual void Run(TButton* button) = 0;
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

    // A press: runs the command; true while the button's dialog is still on top.
    virtual bool Click();
    // Posts the close and press messages and runs the action; true only when the action took
    // the button's dialog away.
    bool DoCommand();
    // Owned; replaces (and deletes) the previous action.
    void SetAction(Action* action);

private:
    Action* mAction = nullptr;
};

} // namespace TS50
