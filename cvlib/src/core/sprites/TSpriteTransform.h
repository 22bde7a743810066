#pragma once

// The placement records of the sprite tree: a node's own draw description and how it is
// composed with its parent's into the description it is drawn with.

#include "core/render/TDrawSpec.h"

namespace TS50
{

// Identity placement scaled by scale (when not exactly 1) and moved to position; tint white,
// no source rectangle, blend mode inherited.
TDrawSpec ConstructSpriteTransform(TVec2 position, float alpha, float scale, int32_t flags);
void AssignSpriteTransform(TDrawSpec& target, const TDrawSpec& source);
// world = local placed inside parent: the child's matrix applies first, alpha multiplies, the
// parent's mirror flags toggle the child's and an inherited blend mode (-1) takes the parent's.
// Tint, centre offset and source rectangle stay the child's own.
void ComposeSpriteTransform(const TDrawSpec& local, TDrawSpec& world, const TDrawSpec& parent);

} // namespace TS50
