#pragma once

// Makes entities: bare, from a layer name (whose prefix picks the components), or from a list
// of component type ids.

#include "core/platform/TString.h"

#include <vector>

namespace TS50
{

class kxIEntity;

class kxIEntityFactory
{
public:
    kxIEntityFactory() = default;
    kxIEntityFactory(const kxIEntityFactory&) = delete;
    kxIEntityFactory& operator=(const kxIEntityFactory&) = delete;

    virtual kxIEntity* CreateEntity() = 0;
    virtual kxIEntity* CreateEntity(const TString& name) = 0;
    virtual kxIEntity* CreateEntity(const std::vector<unsigned>& typeIds) = 0;
    virtual ~kxIEntityFactory() = default;
};

// The game's entity factory, set up at start-up.
extern kxIEntityFactory* gEntityFactory;

} // namespace TS50
