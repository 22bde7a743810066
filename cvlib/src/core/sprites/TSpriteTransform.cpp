/*
 * Builds, copies and composes sprite draw descriptions; composition is how every sprite draw and
 * bounds query places a node inside its parent.
 */
#include "core/sprites/TSpriteTransform.h"

namespace TS50
{

TDrawSpec ConstructSpriteTransform(TVec2 position, float alpha, float scale, int32_t flags)
{
    return TDrawSpec(position, alpha, scale, flags);
}

void AssignSpriteTransform(TDrawSpec& target, const TDrawSpec& source)
{
    target = source;
}

void ComposeSpriteTransform(const TDrawSpec& local, TDrawSpec& world, const TDrawSpec& parent)
{
    // Copying the local description first keeps the child's own tint, centre offset and source
    // rectangle.
    world = local;
    // The child's matrix comes first: a child offset 10 inside a parent scaled by 2 ends up 20
    // from the parent's origin.
    world.transform = local.transform * parent.transform;
    world.alpha = local.alpha * parent.alpha;
    // XOR lets two mirrorings cancel: parent and child both flipped on X draw unflipped; the
    // parent's other flags are not passed down.
    world.flags = local.flags ^ (parent.flags & (kDrawFlipX | kDrawFlipY));
    if (local.blendMode == TDrawSpec::kKeepEffect)
        world.blendMode = parent.blendMode;
    if (local.textureFilter == TDrawSpec::kKeepEffect)
        world.textureFilter = parent.textureFilter;
}

} // namespace TS50
