/*
 * Picks the graphics system the process creates: a factory installed through GfxSetSystemFactory,
 * or the OpenGL system when none is set.
 */
#include "os/gfx/GfxSystem.h"

#include "os/gfx/gl/GlSystem.h"

#include <mutex>

namespace TS50
{

namespace
{
std::mutex& FactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}
GfxSystemFactory& Factory()
{
    static GfxSystemFactory factory;
    return factory;
}
} // namespace

std::unique_ptr<GfxSystem> GfxCreateSystem()
{
    GfxSystemFactory factory;
    {
        std::lock_guard lock(FactoryMutex());
        // The factory is copied under the lock and called outside it, so a factory may itself call
        // GfxSetSystemFactory without deadlocking.
        factory = Factory();
    }
    return factory ? factory() : GlCreateSystem();
}

void GfxSetSystemFactory(GfxSystemFactory factory)
{
    std::lock_guard lock(FactoryMutex());
    Factory() = std::move(factory);
}

} // namespace TS50
