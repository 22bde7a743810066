#pragma once

// Restricts its entity to some acts of the story. The act list is '-'-separated numbers, each
// optionally written ACT<n> (ACT2-3 is acts 2 and 3); an empty list is in no act.

#include "game/entities/kxIComponent.h"

namespace TS50
{

class kxCActTriggerComponent : public kxIComponent
{
    KX_COMPONENT_TYPE(kxCActTriggerComponent)

public:
    using kxIComponent::kxIComponent;

    // The act list on a line.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    // Copies the act list.
    kxIComponent* Clone(kxIEntity* newOwner) override;
    // While the list is empty: the setting named by the owner's name after its last "-".
    virtual void LoadActList(kxCAttributeSet* levelSettings);

    bool IsInAct(int act) const;
    // Adds the act of token (n or ACT<n>) unless the list holds it already.
    void AddAct(const TString& token);
    // Adds every act of source's list.
    void CopyActsFrom(const kxCActTriggerComponent& source);

    TString actList;
};

// True when token (n or ACT<n>) names act.
bool ActTokenIs(const TString& token, int act);
// The entity is shown, listed and counted in act: it has no act trigger, or one in that act.
bool IsEntityInAct(const kxIEntity* entity, int act);

} // namespace TS50
