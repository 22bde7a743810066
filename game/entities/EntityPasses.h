#pragma once

// The small per-entity operations the entity manager runs over a scene's entities: which are
// shown when a scene is entered, which still stand between the player and the end of a scene,
// which are active hotspots, and which go on the HUD's find list.

#include "core/platform/TString.h"
#include "game/framework/TVec2i.h"

#include <vector>

namespace TS50
{

class kxCAttributeSet;
class kxCEntityManager;
class kxIComponent;
class kxIEntity;
class kxIFindList;
class kxISceneComponent;

// The entity's sprites, animations and particle effects.
std::vector<kxISceneComponent*> GetSceneComponents(const kxIEntity* entity);
void ShowSceneComponents(kxIEntity* entity, bool show);

// On entering a scene: the entity's scene components go into it (last first), unless it is
// collected, out of act, "unLinked", or opens a close-up without work left. Beside other scene
// components a sprite of 2 pixels or less across is left out (a placeholder).
void ShowEntityInScene(kxIEntity* entity, int act, kxCEntityManager* manager);
void HideEntityFromScene(kxIEntity* entity);

// The string-table label of what to do in the scene's mini-game ("help-rotate" for rotate
// pieces, and so on for each piece family), or empty when the scene has no unsolved piece in
// act.
TString MiniGameHelpLabel(const std::vector<kxIEntity*>& entities, int act);
// Puts every piece of the entities into its solved place (a skipped mini-game).
void SolveMiniGamePieces(const std::vector<kxIEntity*>& entities);

// The entity is in act and on the find list.
bool IsListedForAct(const kxIEntity* entity, int act);
// The entity still has to be dealt with before its scene is finished.
bool IsEntityPending(bool needsList, int act, const kxIEntity* entity);
// The entity in act leads somewhere or tells something: a hint, a navigation arrow, or an
// opener of a later close-up that still has work.
bool IsActiveHotspot(int sceneIndex, int act, kxCEntityManager* manager, const kxIEntity* entity);
// Lists (once) the close-up that the entity opens when that close-up still has work.
void CollectUnfinishedSubScene(std::vector<int>& indices, kxCEntityManager* manager,
                               const kxIEntity* entity);

// Gives the entity an act trigger from the level setting named by its "name" (when that
// begins with "ACT"), or for a random-selection candidate from "randomListSUB<act>".
void AttachActTriggers(kxCAttributeSet* settings, int act, kxIEntity* entity);
// An entity in act gets a find-list and a sparkle component (unless it has a find-list
// component already) and goes on the list.
void AttachCollectionList(kxIEntity* entity, kxIFindList* list, int act);
// An entity in act with a find-list component and a collectable goes on the list.
void AddToHudList(kxIEntity* entity, kxIFindList* list, int act);
// The animation of the entity named "ANM-sfx" is hidden.
void HideSfxAnimation(kxIEntity* entity);
// Take the component of that class out of the entity and hand it to the caller to delete;
// null when the entity has none.
kxIComponent* DetachCollectionList(kxIEntity* entity);
kxIComponent* DetachParticleComponent(kxIEntity* entity);

// The entity's collectable is collected (or, lacking one of exactly that class, any of its
// collectables).
bool IsEntityCollected(const kxIEntity* entity);
bool HasBoomerangComponent(const kxIEntity* entity);
// The predicate of the pointer search: one of the entity's mouse-over components is hit.
bool EntityUnderPoint(kxIEntity* entity, const TVec2i& point, int alphaThreshold,
                      const kxIEntity* excluded);

} // namespace TS50
