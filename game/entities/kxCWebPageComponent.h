#pragma once

// A web page the collect flow opens when the entity is collected. The address is a level
// setting named by the entity.

#include "game/entities/kxIComponent.h"

namespace TS50
{

class kxCWebPageComponent : public kxIComponent
{
    KX_COMPONENT_TYPE(kxCWebPageComponent)

public:
    using kxIComponent::kxIComponent;

    // address := the setting named by the owner's name after its first "-".
    void InitLua(kxCAttributeSet* levelSettings) override;
    // The address on a line.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    // A new component without an address.
    kxIComponent* Clone(kxIEntity* newOwner) override;

    TString address;
};

} // namespace TS50
