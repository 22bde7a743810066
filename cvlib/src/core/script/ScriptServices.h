#pragma once

// Hands the engine what the scripting layer offers below it: the asset manager makes compiled
// script chunks for ".lua" files.

namespace TS50
{

void RegisterScriptServices();

} // namespace TS50
