#pragma once

// Every menu, screen and panel of the game: a window built from a layout, whose SetUp the
// layout loader runs once the window tree is built (the menu finds its controls by name and
// binds its actions). Each menu class also offers
//   static std::string StaticTypeName();  // its class name, e.g. "kxCHOGMainMenu"
//   static unsigned StaticTypeId();       // HashString of that name, computed once
// which its GetTypeName and GetTypeId return; the menu factory registers it under that id.

#include "game/framework/gui/kxCWindow.h"

#include <string>

namespace TS50
{

class kxIHOGMenu : public kxCWindow
{
public:
    explicit kxIHOGMenu(bool modal = false) : kxCWindow(modal) {}

    virtual void SetUp() = 0;
    virtual unsigned GetTypeId() = 0;
    virtual std::string GetTypeName() = 0;
};

} // namespace TS50
