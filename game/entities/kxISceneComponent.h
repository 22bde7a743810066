#pragma once

// A component that puts a platform sprite of its own into the scene (image, animation, particle
// effect); scenes are entered and left by showing and hiding these.

#include "game/entities/kxIComponent.h"

namespace TS50
{

class kxISceneComponent : public kxIComponent
{
public:
    using kxIComponent::kxIComponent;

    // The component's sprite exists and is in the scene.
    virtual bool IsShown() const = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
};

} // namespace TS50
