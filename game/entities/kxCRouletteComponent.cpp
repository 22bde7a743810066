/*
 * Hands a collected roulette item to the game layer's installed action; without one installed,
 * collecting does nothing more.
 */
#include "game/entities/kxCRouletteComponent.h"

namespace TS50
{

std::unique_ptr<kxCRouletteComponent::FncCollectionAction> gRouletteAction;

void kxCRouletteComponent::OnCollected()
{
    if (gRouletteAction)
        (*gRouletteAction)(GetOwner());
}

kxIComponent* kxCRouletteComponent::Clone(kxIEntity* newOwner)
{
    return new kxCRouletteComponent(newOwner);
}

} // namespace TS50
