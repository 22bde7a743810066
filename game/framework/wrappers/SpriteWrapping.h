#pragma once

// What the four framework sprite wrappers do alike with the engine sprite they hold. Every
// helper takes a possibly empty engine sprite and does nothing (or answers 0) without one:
// a wrapper whose image or effect failed to load stays harmless.

#include "core/platform/TVec.h"
#include "core/sprites/TSprite.h"
#include "game/framework/TVec2i.h"

#include <memory>

namespace TS50
{

class kxIColour;

namespace spritewrap
{

int Layer(const TSprite* sprite);
void SetLayer(TSprite* sprite, int layer);
void SetVisible(TSprite* sprite, bool visible);
bool IsVisible(const TSprite* sprite);
bool IsInScene(const TSprite* sprite);
// Its parent lets it go.
void Detach(const TSpritePtr& sprite);
// The translation row alone.
void SetTranslation(TSprite* sprite, const TVec3& position);
// The translation row, each coordinate truncated toward zero.
TVec2i Translation(const TSprite* sprite);
// The local placement rebuilt from the wrapper's own fields: identity, the position as the
// translation row, turned by rotation, scaled by (scaleX, scaleY).
void Rebuild(TSprite* sprite, const TVec3& position, float rotation, float scaleX, float scaleY);
// Tint (red, green, blue, alpha); withOpacity also sets the draw opacity to alpha.
void SetColour(TSprite* sprite, const kxIColour* colour, bool withOpacity);
// The drawable's size; 0 without one.
unsigned DrawableWidth(const TSprite* sprite);
unsigned DrawableHeight(const TSprite* sprite);

} // namespace spritewrap
} // namespace TS50
