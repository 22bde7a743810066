/*
 * Sets up the scripting layer's services by registering RegisterScriptCodeAssets.
 */
#include "core/script/ScriptServices.h"

#include "core/script/TScriptCode.h"

namespace TS50
{

void RegisterScriptServices()
{
    RegisterScriptCodeAssets();
}

} // namespace TS50
