/*
 * Defines gBonusAction, a default unique_ptr that starts null.
 */
#include "game/entities/kxCBonusComponent.h"

namespace TS50
{

std::unique_ptr<kxCBonusComponent::FncCollectionAction> gBonusAction;

} // namespace TS50
