/*
 * The class id is the address of this class's own ClassId function.
 */
#include "core/sprites/particles/TParticleFunction.h"

namespace TS50
{

TClassId TParticleFunction::ClassId()
{
    return reinterpret_cast<TClassId>(&TParticleFunction::ClassId);
}

} // namespace TS50
