#pragma once

// The name and type id every component and menu class carries. The id is the hash of the class
// name, so factories, entity maps and save texts can all key on it without a registry; it is
// hashed on first use and kept.

#include "game/framework/TextHelpers.h"

#include <string>

#define KX_TYPE_IDENTITY(Class)                                                                    \
    static std::string StaticTypeName()                                                            \
    {                                                                                              \
        return #Class;                                                                             \
    }                                                                                              \
    static unsigned StaticTypeId()                                                                 \
    {                                                                                              \
        static const unsigned id = ::TS50::HashString(#Class);                                     \
        return id;                                                                                 \
    }
