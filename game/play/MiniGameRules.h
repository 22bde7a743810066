#pragma once

// The level-wide rules above the single mini-game pieces: the draw order of a jigsaw scene
// while a piece is held, and the differences counter of a spot-the-difference scene.

#include "core/platform/TString.h"

namespace TS50
{

class kxCHOGLevelController;
class kxIEntity;
struct EntityScene;

inline constexpr const char* kDifferencesWindow = "GUIMiniGameDifferences";

// Keeps the scene's order in the controller, then moves the entity to the end of the scene's
// list (drawn and hit last) with the others keeping their order.
void RaiseJigsawPiece(kxCHOGLevelController& controller, EntityScene& scene, kxIEntity* entity);
// The scene's order from before the pick-up, with every shown sprite re-added in that order so
// that the drawing follows the list again. An order that does not hold exactly the scene's
// entities (kept in another scene) leaves the scene alone.
void RestoreJigsawOrder(kxCHOGLevelController& controller, EntityScene& scene);
// "Differences 1 of 4": the found and total areas of the spot-the-difference group, each halved
// (areas come in pairs), shown in the HUD's differences window when there is one.
TString DifferencesText(const kxCHOGLevelController& controller);
void UpdateDifferencesCounter(const kxCHOGLevelController& controller);

} // namespace TS50
