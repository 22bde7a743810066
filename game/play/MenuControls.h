#pragma once

// How menus reach their controls: by window name inside the menu, as the class they must be,
// and how they close windows by name.

#include "core/platform/TString.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"

namespace TS50
{

class fncButtonAction;

// The control of that name inside the menu when it is a T; null otherwise.
template <class T> T* FindControl(kxCWindow* menu, const TString& name)
{
    return menu ? dynamic_cast<T*>(menu->FindByName(name)) : nullptr;
}

// Gives the control of that name inside the menu the action; false when there is none.
bool BindAction(kxCWindow* menu, const TString& name, fncButtonAction* action);

// The text of the text box of that name anywhere in the tree, also one loaded this frame;
// nothing when there is none.
void SetTextOf(const TString& name, const TString& text);

// Closes the window of that name anywhere in the tree (marked while the tree updates);
// nothing when there is none.
void CloseWindowNamed(const TString& name, bool waitForFade = false);

} // namespace TS50
