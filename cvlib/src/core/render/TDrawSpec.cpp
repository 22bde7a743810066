/*
 * Builds a draw spec placed at a position, scaled uniformly, with the given opacity and flags.
 */
#include "core/render/TDrawSpec.h"

namespace TS50
{

TDrawSpec::TDrawSpec(TVec2 position, float alpha_, float scale, int32_t flags_)
    : alpha(alpha_), flags(flags_)
{
    if (scale != 1.0f)
        transform.Scale(scale);
    transform.m[2] = TVec3(position, 1.0f);
}

} // namespace TS50
