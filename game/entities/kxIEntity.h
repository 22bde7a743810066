#pragma once

// An entity: the components of one thing in a level, keyed by type id. It has no behaviour of
// its own; it owns its components and deletes them with itself. Whatever runs over the
// components does so in ascending type-id order, never in the order they were added.

#include "game/entities/kxIComponent.h"

#include <map>
#include <vector>

namespace TS50
{

class kxIEntity
{
public:
    using ComponentMap = std::map<unsigned, kxIComponent*>;
    using ComponentEntry = ComponentMap::value_type;

    // One operation applied to every (type id, component) entry of an entity.
    class FncForEachComponent
    {
    public:
        virtual void operator()(const ComponentEntry& entry) = 0;

    protected:
        ~FncForEachComponent() = default;
    };

    class FncComponentUpdate final : public FncForEachComponent
    {
    public:
        explicit FncComponentUpdate(int ms) : mMs(ms) {}
        void operator()(const ComponentEntry& entry) override { entry.second->Update(mMs); }

    private:
        int mMs;
    };

    class FncComponentInitLua final : public FncForEachComponent
    {
    public:
        explicit FncComponentInitLua(kxCAttributeSet* levelSettings) : mSettings(levelSettings) {}
        void operator()(const ComponentEntry& entry) override { entry.second->InitLua(mSettings); }

    private:
        kxCAttributeSet* mSettings;
    };

    class FncComponentInit final : public FncForEachComponent
    {
    public:
        void operator()(const ComponentEntry& entry) override { entry.second->Init(); }
    };

    // The type id on a line of its own, then the component's lines.
    class FncComponentSave final : public FncForEachComponent
    {
    public:
        explicit FncComponentSave(TString& text) : mText(text) {}
        void operator()(const ComponentEntry& entry) override;

    private:
        TString& mText;
    };

    class FncComponentPostLoad final : public FncForEachComponent
    {
    public:
        void operator()(const ComponentEntry& entry) override { entry.second->PostLoad(); }
    };

    // Gives the target a clone of each component, unless it already holds that type.
    class FncComponentClone final : public FncForEachComponent
    {
    public:
        explicit FncComponentClone(kxIEntity* target) : mTarget(target) {}
        void operator()(const ComponentEntry& entry) override;

    private:
        kxIEntity* mTarget;
    };

    kxIEntity() = default;
    virtual ~kxIEntity();
    kxIEntity(const kxIEntity&) = delete;
    kxIEntity& operator=(const kxIEntity&) = delete;

    // The component stored under typeId, or null.
    kxIComponent* GetComponent(unsigned typeId) const;
    // Makes a component of that type through the component factory and stores it. An entity
    // already holding the type keeps its component and gets it back; an unregistered type (or
    // no factory) gives null and stores nothing.
    kxIComponent* AddComponent(unsigned typeId);
    // Takes ownership of component under typeId. False when the type is already held (or the
    // component is null): the caller keeps the component and must delete it.
    bool InsertComponent(unsigned typeId, kxIComponent* component);
    // Takes the component of that type out without deleting it; the caller owns the result.
    kxIComponent* RemoveComponent(unsigned typeId);

    const ComponentMap& GetComponents() const { return mComponents; }
    // Applies fn to every entry in ascending type-id order.
    void ForEachComponent(FncForEachComponent& fn) const;

private:
    ComponentMap mComponents;
};

// The entity's component of class T: false, with out untouched, when the entity has none.
template <class T> bool GetComponent(const kxIEntity* entity, T*& out)
{
    if (!entity)
        return false;
    kxIComponent* component = entity->GetComponent(T::StaticTypeId());
    T* typed = dynamic_cast<T*>(component);
    if (!typed)
        return false;
    out = typed;
    return true;
}

// Every component of the entity whose class is T or derives from it, in ascending type-id
// order (an inventory item's inventory component is among its collectables).
template <class T> std::vector<kxIComponent*> GetComponents(const kxIEntity* entity)
{
    std::vector<kxIComponent*> found;
    if (!entity)
        return found;
    for (const auto& [typeId, component] : entity->GetComponents())
        if (dynamic_cast<T*>(component))
            found.push_back(component);
    return found;
}

} // namespace TS50
