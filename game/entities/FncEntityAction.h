#pragma once

// A game-layer reaction to something that happened to an entity (a bonus, a find-list item or a
// roulette item collected). The components that offer such a hook name it FncCollectionAction.

namespace TS50
{

class kxIEntity;

class FncEntityAction
{
public:
    virtual ~FncEntityAction() = default;
    virtual void operator()(kxIEntity* entity) = 0;
};

} // namespace TS50
