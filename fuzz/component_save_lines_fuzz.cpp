// The components' readers of the level save text. The first byte picks the component, the rest
// is the text it reads. A text that loads must save lines that load again to the same lines.

#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCFlipsawComponent.h"
#include "game/entities/kxCHOGEntity.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCJigsawComponent.h"
#include "game/entities/kxCJoinTheDotsComponent.h"
#include "game/entities/kxCNavigationComponent.h"
#include "game/entities/kxCPairsComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/entities/kxCWebPageComponent.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

// Each input picks one component reader by its first byte and gives it the rest as save text; a
// text that loads must not grow, and its saved lines must load again completely and save to the
// same lines, or the run aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    using Create = kxIComponent* (*)(kxIEntity*);
    // Seventeen readers; the first byte is taken modulo that count, so a byte of 17 picks the same
    // reader as 0.
    static const Create kReaders[] = {
        kxCAttributeComponent::Create,   kxCSpriteComponent::Create,
        kxCCollectableComponent::Create, kxCInventoryComponent::Create,
        kxCRouletteComponent::Create,    kxCAnimatingSpriteComponent::Create,
        kxCParticleComponent::Create,    kxCRotateComponent::Create,
        kxCPairsComponent::Create,       kxCJigsawComponent::Create,
        kxCFlipsawComponent::Create,     kxCJoinTheDotsComponent::Create,
        kxCSpotTheDiffComponent::Create, kxCNavigationComponent::Create,
        kxCActTriggerComponent::Create,  kxCSubSceneComponent::Create,
        kxCWebPageComponent::Create,
    };
    // An empty input has no byte to pick a reader with.
    if (size == 0)
        return 0;
    const Create create = kReaders[data[0] % std::size(kReaders)];
    // The save text is text: it ends at its first zero byte.
    const std::string lines(reinterpret_cast<const char*>(data + 1), size - 1);
    TString text(lines.c_str());
    // Load works on the text it is given, so its length is kept here to catch a load that leaves
    // more than it was given.
    const int before = text.Length();

    kxCHOGEntity owner;
    std::unique_ptr<kxIComponent> component(create(&owner));
    // A refused text is no failure; only a text that loads must round-trip.
    if (!component->Load(text))
        return 0;
    if (text.Length() > before)
        std::abort();

    TString saved;
    component->Save(saved);
    std::unique_ptr<kxIComponent> again(create(&owner));
    // Loaded from a copy, because Load works on the text it reads; anything left in it means the
    // reader stopped short of lines its own component saved.
    TString reread = saved;
    if (!again->Load(reread) || reread.IsNotEmpty())
        std::abort();
    TString savedAgain;
    again->Save(savedAgain);
    // Both saves come from the same owner, so any difference lies in the reader or the writer.
    if (!(savedAgain == saved))
        std::abort();
    return 0;
}
