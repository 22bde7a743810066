#pragma once

// A message entity: clicking it shows a text from the string table in the hint dialogue.

#include "game/entities/kxIMouseOverComponent.h"

#include <memory>

namespace TS50
{

class kxCHintComponent : public kxIMouseOverComponent
{
    KX_COMPONENT_TYPE(kxCHintComponent)

public:
    // How the play layer shows a text in the hint dialogue.
    class FncShowHintDialogue
    {
    public:
        virtual ~FncShowHintDialogue() = default;
        virtual void operator()(const TString& text) = 0;
    };

    using kxIMouseOverComponent::kxIMouseOverComponent;

    kxIComponent* Clone(kxIEntity* newOwner) override { return new kxCHintComponent(newOwner); }
    bool IsClickable(const TVec2i& /*pos*/) override { return true; }

    // The string table's text of "hint-" + the entity's name after its first "-", shown in the
    // hint dialogue.
    static void ShowHintFor(kxIEntity* entity);
    // The label ShowHintFor looks up.
    static TString GetHintLabel(const kxIEntity* entity);
};

// Installed by the play layer; nothing is shown until then.
extern std::unique_ptr<kxCHintComponent::FncShowHintDialogue> gShowHintDialogue;

} // namespace TS50
