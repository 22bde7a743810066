#pragma once

// The tutorial as the entity manager drives it. The tutorial manager belongs to the play
// layer; this base runs no tutorial.

#include <vector>

namespace TS50
{

class kxCAttributeComponent;
class kxIEntity;

class kxITutorialManager
{
public:
    virtual ~kxITutorialManager() = default;
    virtual void Update(int /*ms*/) {}
    // A click on an entity that is no tutorial marker.
    virtual void OnClick(kxCAttributeComponent* /*attributes*/) {}
    // Takes the tutorial markers of the scene's entities.
    virtual void SetUp(const std::vector<kxIEntity*>& /*entities*/) {}
};

} // namespace TS50
