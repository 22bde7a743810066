/*
 * A menu class writes KX_MENU_TYPE with its own name inside its body. That one line gives it the
 * type identity, a static Create and both type overrides.
 */
#pragma once

// What every menu class declares: its name and type id, its creator and the two virtual
// answers the layout loader and the menu factory ask.

#include "game/entities/TypeIdentity.h"
#include "game/framework/gui/kxIHOGMenu.h"

// The macro opens a public section, so members written after it stay public until another access
// label. Create needs the class to have a default constructor. Both overrides return the static
// identity from KX_TYPE_IDENTITY, so a subclass that uses the macro again reports its own type.
#define KX_MENU_TYPE(Class)                                                                        \
public:                                                                                            \
    KX_TYPE_IDENTITY(Class)                                                                        \
    static ::TS50::kxIHOGMenu* Create()                                                            \
    {                                                                                              \
        return new Class();                                                                        \
    }                                                                                              \
    unsigned GetTypeId() override                                                                  \
    {                                                                                              \
        return StaticTypeId();                                                                     \
    }                                                                                              \
    std::string GetTypeName() override                                                             \
    {                                                                                              \
        return StaticTypeName();                                                                   \
    }
