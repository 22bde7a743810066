#pragma once

// Animations and particle scripts found next to a scene are attached to the entity named after
// them: a component the entity has already is pointed at the file and made active; otherwise a
// new one gets the file and becomes active only once its Init has made the sprite.

#include "game/entities/kxIEntity.h"

namespace TS50
{

template <class T>
void AttachFileComponent(kxIEntity* entity, TString T::*file, const TString& path)
{
    T* component = nullptr;
    if (GetComponent(entity, component))
    {
        component->active = true;
        component->*file = path;
        return;
    }
    component = static_cast<T*>(entity->AddComponent(T::StaticTypeId()));
    if (component)
        component->*file = path;
}

} // namespace TS50
