// A scene layer's name set up as an entity. The name the scene loader looks an entity up by
// must be the name the entity got from its layer.

#include "game/entities/LayerSetup.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGEntityFactory.h"
#include "game/entities/kxIEntity.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    // Registered once; the registration lines go to standard error.
    static kxCHOGComponentFactory* components = []
    {
        auto* factory = new kxCHOGComponentFactory();
        factory->RegisterComponents();
        return factory;
    }();
    static kxCHOGEntityFactory entities;
    gComponentFactory = components;
    gEntityFactory = &entities;

    // Layer names are text: the name ends at its first zero byte.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TString layer(bytes.c_str());
    std::unique_ptr<kxIEntity> entity(entities.CreateEntity(layer));
    if (!entity)
        return 0;
    InitEntityFromLayer(layer, "", entity.get());
    TString lookUp = layer;
    NormaliseEntityName(lookUp);
    if (!(lookUp == GetEntityName(entity.get())))
        std::abort();
    return 0;
}
