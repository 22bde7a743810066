#pragma once

// Makes components from their type ids. Each game registers its component classes once at
// start-up; the first creator registered for an id stays.

#include <map>

namespace TS50
{

class kxIComponent;
class kxIEntity;

class kxIComponentFactory
{
public:
    using CreateFunction = kxIComponent* (*)(kxIEntity* owner);

    kxIComponentFactory() = default;
    virtual ~kxIComponentFactory() = default;
    kxIComponentFactory(const kxIComponentFactory&) = delete;
    kxIComponentFactory& operator=(const kxIComponentFactory&) = delete;

    virtual void RegisterComponents() {}

    // A new component of the registered type, bound to owner but not stored in it; null for
    // an id nobody registered.
    kxIComponent* CreateComponent(kxIEntity* owner, unsigned typeId) const;
    bool IsRegistered(unsigned typeId) const { return mCreators.count(typeId) != 0; }

protected:
    // False when the id was registered before (the earlier creator stays).
    bool Register(unsigned typeId, CreateFunction create);

private:
    std::map<unsigned, CreateFunction> mCreators;
};

// The game's component factory, set up at start-up.
extern kxIComponentFactory* gComponentFactory;

} // namespace TS50
