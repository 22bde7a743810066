/*
 * Helpers for collecting an item. MakeScoreEffect builds a particle sprite from a script and puts
 * it on a fixed layer. CollectWithScoreEffect plays the find sound, then reports the item to the
 * secondary HUD and starts that effect at the item's sprite position. Items with a roulette
 * component get only the sound.
 */
#include "game/play/gamespecific/CollectHooks.h"

#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxIParticleSprite.h"
#include "game/framework/kxIScene.h"
#include "game/play/gamespecific/CSecondryGUI.h"
#include "game/play/gamespecific/PlayerValues.h"

namespace TS50
{

namespace
{

// Layer set on each effect that MakeScoreEffect makes.
constexpr int kScoreEffectLayer = 4;

void PlayCollectScoreEffect(kxIParticleSprite* effect, kxIEntity* entity)
{
    if (!effect)
        return;
    // An effect not yet in a scene is added to the window manager's scene first. Without a scene
    // it is still started, just not added.
    if (!effect->IsInScene() && gWindowManager && gWindowManager->GetScene())
        gWindowManager->GetScene()->AddParticleSprite(effect);
    kxCSpriteComponent* sprite = nullptr;
    // Without a sprite component the emitter keeps whatever position it had before.
    if (GetComponent(entity, sprite))
        effect->SetEmitterPosition(sprite->position);
    effect->Start();
}

} // namespace

std::shared_ptr<kxIParticleSprite> MakeScoreEffect(const char* script)
{
    kxCParticleManager* particles = kxCParticleManager::Instance();
    // Null when there is no particle manager or creation fails, so the layer is set only on a real
    // effect.
    std::shared_ptr<kxIParticleSprite> effect =
        particles ? particles->CreateParticleSprite(script) : nullptr;
    if (effect)
        effect->SetLayer(kScoreEffectLayer);
    return effect;
}

void CollectWithScoreEffect(CSecondryGUI* hud, kxIParticleSprite* effect, kxIEntity* entity)
{
    if (!hud)
        return;
    PlayEffectSound("audio/sfx/find_tot.ogg");
    // The sound has already played. A roulette item stops here, so neither the HUD counters nor
    // the effect change.
    if (entity && entity->GetComponent(kxCRouletteComponent::StaticTypeId()))
        return;
    ReportCollected(hud, entity);
    PlayCollectScoreEffect(effect, entity);
}

void ReportCollected(CSecondryGUI* hud, kxIEntity* entity)
{
    if (!hud)
        return;
    hud->OnItemCollected(entity);
    hud->RefreshScore();
    hud->RefreshCounters();
}

} // namespace TS50
