#include "core/ui/TButton.h"

#include "core/ui/TMessage.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "core/ui/TWindowScript.h"

namespace TS50
{

namespace
{

bool LiesUnderScreen(const TWindow* window, const TWindowManager* manager)
{
    const TWindow* screen = manager ? manager->GetScreen() : nullptr;
    for (const TWindow* up = window; up; up = up->GetParent())
        if (up == screen)
            return true;
    return false;
}

} // namespace

TWindow* TButton::Create()
{
    return new TButton();
}

TClassId TButton::ClassId()
{
    return reinterpret_cast<TClassId>(&TButton::Create);
}

TButton::TButton() : TLayeredWindow(4) {}

TButton::~TButton()
{
    delete mAction;
}

bool TButton::Click()
{
    TWindowManager* manager = TWindowManager::Instance();
    TModalWindow* modal = GetModalParent();
    if (!DoCommand() && manager && modal && manager->GetTopModal() == modal)
        return true;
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
        target = top ? top->GetParent() : nullptr;
    }
    auto* press = new TMessage(kButtonPress, GetName(), target);
    if (!mAction)
    {
        manager->PostMessage(press);
        return false;
    }
    mAction->Run(this);
    if (LiesUnderScreen(this, manager))
    {
        manager->PostMessage(press);
        return false;
    }
    if (GetFlags() & kWindowSendToParent)
        manager->PostMessage(press);
    else
        delete press;
    return true;
}

void TButton::SetAction(Action* action)
{
    if (action != mAction)
        delete mAction;
    mAction = action;
}

} // namespace TS50
