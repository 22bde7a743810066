#pragma once

// The game's entity factory. An entity's layer name picks its kind: the first kind prefix found
// anywhere in the name (tutorial markers before everything else), and the kind lists the
// components the entity is made with.

#include "game/entities/kxIEntityFactory.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace TS50
{

class kxCHOGEntityFactory : public kxIEntityFactory
{
public:
    // Registers the game's entity kinds.
    kxCHOGEntityFactory();

    // A bare entity, for entities read back from saved text.
    kxIEntity* CreateEntity() override;
    // The entity of the name's kind; null only for a kind that is not registered.
    kxIEntity* CreateEntity(const TString& name) override;
    // An entity with a component of each id made through the component factory, in list
    // order; ids the factory cannot make are left out.
    kxIEntity* CreateEntity(const std::vector<unsigned>& typeIds) override;

    // "TUT-" when the name holds it, else the first prefix in registration order that occurs
    // anywhere in the name (case-sensitive), else "MASK-".
    TString PickKind(const TString& name) const;
    // The component type ids of a kind in creation order; null for an unknown kind.
    const std::vector<unsigned>* FindKind(const TString& kind) const;
    // The kind prefixes in the order names are tested against them.
    const std::vector<std::string>& GetPrefixes() const { return mPrefixes; }

private:
    // Kinds are plain ASCII: byte strings make the tests of every new entity's name cheap.
    const std::string& PickKindOf(std::string_view name) const;

    std::map<std::string, std::vector<unsigned>, std::less<>> mKinds;
    std::vector<std::string> mPrefixes;
};

} // namespace TS50
