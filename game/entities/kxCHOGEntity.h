#pragma once

// The game's one concrete entity: made only by the entity factory.

#include "game/entities/kxIEntity.h"

namespace TS50
{

class kxCHOGEntity final : public kxIEntity
{
};

} // namespace TS50
