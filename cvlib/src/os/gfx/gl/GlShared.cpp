/*
 * Keeps the device's shared GL state consistent across threads. Owners release texture names into
 * a locked queue that the drawing thread empties in its own context. GlContextUse gives a calling
 * thread a current context: the drawing thread reuses the drawing context, while any other thread
 * takes the upload context and holds the shared mutex for its whole scope, so one uploader works
 * at a time.
 */
#include "os/gfx/gl/GlShared.h"

#include "os/window/PlatLog.h"

namespace TS50
{

void GlShared::Release(GLuint texture)
{
    std::lock_guard guard(mutex);
    // After the device is gone the name is dropped rather than queued.
    if (alive)
        deadTextures.push_back(texture);
}

void GlShared::DeleteReleased()
{
    // The queue is taken under the lock but deleted outside it, so threads releasing names are not
    // held up by the GL call.
    std::vector<GLuint> names;
    {
        std::lock_guard guard(mutex);
        names.swap(deadTextures);
    }
    if (!names.empty())
        glDeleteTextures(GLsizei(names.size()), names.data());
}

GlContextUse::GlContextUse(GlShared& s) : shared(s)
{
    // On the drawing thread the mutex is held only for the check, so Uploading() stays false
    // there.
    if (std::this_thread::get_id() == shared.drawThread)
    {
        std::lock_guard guard(shared.mutex);
        if (!shared.alive)
            return;
        ok = SDL_GL_GetCurrentContext() == shared.drawContext ||
             SDL_GL_MakeCurrent(shared.window, shared.drawContext) == 0;
        return;
    }
    // Other threads keep the mutex for the object's life; a drawing thread building its own
    // GlContextUse meanwhile waits at its lock_guard until the upload ends.
    lock = std::unique_lock(shared.mutex);
    if (!shared.alive || !shared.uploadContext)
    {
        lock.unlock();
        return;
    }
    ok = SDL_GL_MakeCurrent(shared.window, shared.uploadContext) == 0;
    if (!ok)
    {
        PlatLog("Graphics device: the upload context could not be made current: %s",
                SDL_GetError());
        // Unlocking on failure makes both Ok() and Uploading() false, and the destructor then
        // leaves the context alone.
        lock.unlock();
    }
}

GlContextUse::~GlContextUse()
{
    // The upload context goes back, so the next thread that needs it can take it.
    if (lock.owns_lock() && ok)
        SDL_GL_MakeCurrent(shared.window, nullptr);
}

} // namespace TS50
