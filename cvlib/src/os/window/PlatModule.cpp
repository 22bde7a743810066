/*
 * Loads shared objects by absolute path with dlopen, looks up their symbols and unloads them. Each
 * handle is wrapped in a heap record that PlatFreeModule closes and deletes.
 */
#include "os/window/PlatModule.h"

#include "os/window/PlatLog.h"

#include <dlfcn.h>

struct PlatModuleData
{
    void* handle = nullptr;
};

PlatModule PlatLoadModule(const std::string& absolutePath)
{
    if (absolutePath.empty() || absolutePath[0] != '/')
    {
        PlatLog("Module \"%s\" refused: not an absolute path", absolutePath.c_str());
        return nullptr;
    }
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at first
    // call; RTLD_LOCAL keeps its symbols from resolving later loads.
    void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* error = dlerror();
        PlatLog("Module \"%s\" could not be loaded: %s", absolutePath.c_str(),
                error ? error : "unknown error");
        return nullptr;
    }
    return new PlatModuleData{handle};
}

void* PlatGetModuleSymbol(PlatModule module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return dlsym(module->handle, name);
}

void PlatFreeModule(PlatModule module)
{
    if (!module)
        return;
    // Symbol addresses taken from this module may point to unloaded code after this.
    dlclose(module->handle);
    delete module;
}
