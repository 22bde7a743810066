/*
 * Maps type ids to creator functions; creation gives null for unknown ids.
 */
#include "game/entities/kxIComponentFactory.h"

namespace TS50
{

kxIComponentFactory* gComponentFactory = nullptr;

kxIComponent* kxIComponentFactory::CreateComponent(kxIEntity* owner, unsigned typeId) const
{
    const auto found = mCreators.find(typeId);
    return found == mCreators.end() ? nullptr : found->second(owner);
}

bool kxIComponentFactory::Register(unsigned typeId, CreateFunction create)
{
    // A null creator is refused, and emplace leaves an existing creator in place and returns
    // false.
    return create && mCreators.emplace(typeId, create).second;
}

} // namespace TS50
