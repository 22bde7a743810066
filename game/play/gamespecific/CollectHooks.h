#pragma once

// What the game's collect actions share: the score effect that pops up at a collected item,
// the find sound, and the report to the secondary HUD.

#include <memory>

namespace TS50
{

class CSecondryGUI;
class kxIEntity;
class kxIParticleSprite;

// A collect action's score effect: the script's particles, above the scene's items.
std::shared_ptr<kxIParticleSprite> MakeScoreEffect(const char* script);

// The bonus and find-list reaction: the find sound, then (unless the roulette action handles
// the item) the HUD's counters and the score effect at the item. Nothing without a HUD.
void CollectWithScoreEffect(CSecondryGUI* hud, kxIParticleSprite* effect, kxIEntity* entity);

// The HUD records the item and shows the new score and counters.
void ReportCollected(CSecondryGUI* hud, kxIEntity* entity);

} // namespace TS50
