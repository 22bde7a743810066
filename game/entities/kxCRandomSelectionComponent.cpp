/*
 * Switches a candidate entity between scenery and find-list item. MakeFindable has the component
 * factory make the collectable, find-list and sparkle types and inserts each one. It initialises
 * them only after all are inserted, so each Init can find the others. MakeScenery removes and
 * deletes the same three types.
 */
#include "game/entities/kxCRandomSelectionComponent.h"

#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxIComponentFactory.h"
#include "game/entities/kxIEntity.h"

#include <array>
#include <vector>

namespace TS50
{

namespace
{

// What makes a candidate a find-list item, in the order the components are added.
const std::array<unsigned, 3>& FindableTypeIds()
{
    // Built once, on first use, and shared by both functions so they add and remove the same
    // types.
    static const std::array<unsigned, 3> ids = {kxCCollectableComponent::StaticTypeId(),
                                                kxCCollectionListComponent::StaticTypeId(),
                                                kxCMinigameSparkleComponent::StaticTypeId()};
    return ids;
}

} // namespace

void kxCRandomSelectionComponent::MakeScenery()
{
    kxIEntity* owner = GetOwner();
    // Only an owner holding a collectable counts as findable; scenery is left alone.
    if (!owner->GetComponent(kxCCollectableComponent::StaticTypeId()))
        return;
    for (const unsigned typeId : FindableTypeIds())
        delete owner->RemoveComponent(typeId);
}

void MakeFindable(kxIEntity* entity)
{
    if (!entity || !gComponentFactory)
        return;
    std::vector<kxIComponent*> added;
    for (const unsigned typeId : FindableTypeIds())
    {
        kxIComponent* component = gComponentFactory->CreateComponent(entity, typeId);
        if (!component)
            continue;
        // A failed insertion deletes the new component, so only inserted components reach Init.
        if (entity->InsertComponent(typeId, component))
            added.push_back(component);
        else
            delete component;
    }
    for (kxIComponent* component : added)
        component->Init();
}

} // namespace TS50
