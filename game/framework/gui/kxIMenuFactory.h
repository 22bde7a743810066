#pragma once

// What the layout loader asks first when a layout names a bare type word: a menu class
// registered under that type id (HashString of the class name). The game's menu factory
// implements it and installs itself in gMenuFactory.

namespace TS50
{

class kxIHOGMenu;

class kxIMenuFactory
{
public:
    virtual bool FindCreator(unsigned typeId) = 0;
    // A new menu window (owned by the caller); null when the id is not registered.
    virtual kxIHOGMenu* CreateMenu(unsigned typeId) = 0;
    virtual ~kxIMenuFactory() = default;
};

// Null until the game's factory is made.
extern kxIMenuFactory* gMenuFactory;

} // namespace TS50
