#pragma once

// The game's component factory: every component class of the game, registered by type id.

#include "game/entities/kxIComponentFactory.h"

#include <cstddef>

namespace TS50
{

class kxCHOGComponentFactory : public kxIComponentFactory
{
public:
    struct SClassRow
    {
        const char* name;
        CreateFunction create;
    };

    // Registers the table's classes in its order, each with a "registering : " line in the
    // log.
    void RegisterComponents() override;

    // The game's component classes in registration order.
    static const SClassRow* GetClassTable(size_t& count);
};

} // namespace TS50
