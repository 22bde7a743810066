/*
 * Holds the installed level-window services, falling back to a file-local base instance so the
 * getter never answers null.
 */
#include "game/entities/kxILevelWindowServices.h"

namespace TS50
{

namespace
{

kxILevelWindowServices gBaseServices;
kxILevelWindowServices* gServices = &gBaseServices;

} // namespace

kxILevelWindowServices* GetLevelWindowServices()
{
    return gServices;
}

void SetLevelWindowServices(kxILevelWindowServices* services)
{
    gServices = services ? services : &gBaseServices;
}

} // namespace TS50
