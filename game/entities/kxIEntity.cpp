#include "game/entities/kxIEntity.h"

#include "game/entities/kxIComponentFactory.h"

#include <algorithm>

namespace TS50
{

kxIEntity::~kxIEntity()
{
    for (auto& [typeId, component] : mComponents)
        delete component;
    mComponents.clear();
}

kxIComponent* kxIEntity::GetComponent(unsigned typeId) const
{
    const auto found = mComponents.find(typeId);
    return found == mComponents.end() ? nullptr : found->second;
}

kxIComponent* kxIEntity::AddComponent(unsigned typeId)
{
    // Random selection and unlocking add types an entity may hold already: keep the one there
    // rather than making one that nobody would store or delete.
    if (kxIComponent* held = GetComponent(typeId))
        return held;
    if (!gComponentFactory)
        return nullptr;
    kxIComponent* component = gComponentFactory->CreateComponent(this, typeId);
    if (component)
        mComponents.emplace(typeId, component);
    return component;
}

bool kxIEntity::InsertComponent(unsigned typeId, kxIComponent* component)
{
    if (!component)
        return false;
    return mComponents.emplace(typeId, component).second;
}

kxIComponent* kxIEntity::RemoveComponent(unsigned typeId)
{
    const auto found = mComponents.find(typeId);
    if (found == mComponents.end())
        return nullptr;
    kxIComponent* component = found->second;
    mComponents.erase(found);
    return component;
}

void kxIEntity::ForEachComponent(FncForEachComponent& fn) const
{
    std::for_each(mComponents.begin(), mComponents.end(),
                  [&fn](const ComponentEntry& entry) { fn(entry); });
}

void kxIEntity::FncComponentSave::operator()(const ComponentEntry& entry)
{
    mText += TString::Format("%u\n", entry.second->GetTypeId());
    entry.second->Save(mText);
}

void kxIEntity::FncComponentClone::operator()(const ComponentEntry& entry)
{
    kxIComponent* clone = entry.second->Clone(mTarget);
    // A target that holds the type already keeps its own; the spare clone must not leak.
    if (!mTarget->InsertComponent(entry.second->GetTypeId(), clone))
        delete clone;
}

} // namespace TS50
