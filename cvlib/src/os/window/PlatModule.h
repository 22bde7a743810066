// Shared objects loaded at run time (plug-ins).
#pragma once

#include <string>

struct PlatModuleData;
using PlatModule = PlatModuleData*;

// Loads a shared object by its absolute path only: a bare or relative name would be searched
// for in folders the program does not control. Null (and a log line) on failure.
PlatModule PlatLoadModule(const std::string& absolutePath);
void* PlatGetModuleSymbol(PlatModule module, const char* name);
void PlatFreeModule(PlatModule module);
