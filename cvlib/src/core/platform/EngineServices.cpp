/*
 * Gives the one process-wide service table, constructed on first use.
 */
#include "core/platform/EngineServices.h"

namespace TS50
{

TEngineServices& EngineServices()
{
    static TEngineServices services;
    return services;
}

} // namespace TS50
