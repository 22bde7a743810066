// What a GL device shares with the objects it makes and with other threads: the window,
// the drawing context and the upload context, the entry points, and the names of objects
// released since the last frame.
//
// The drawing thread (the one that made the device) works in the drawing context. Any other
// thread (the loader) works in the upload context, which shares objects with the drawing
// one: GlContextUse makes it current for the span of one call, one thread at a time, and
// every upload made there ends with a fence the drawing thread waits on before it first
// draws with the object.
#pragma once

#include "os/gfx/gl/GlFunctions.h"

#include <SDL.h>

#include <mutex>
#include <thread>
#include <vector>

namespace TS50
{

struct GlShared
{
    std::mutex mutex;
    SDL_Window* window = nullptr;
    SDL_GLContext drawContext = nullptr;
    SDL_GLContext uploadContext = nullptr;
    std::thread::id drawThread;
    GlFunctions gl;
    // False once the device is gone: objects then stop reaching GL.
    bool alive = true;
    // Texture names released by their owners, deleted by the drawing thread.
    std::vector<GLuint> deadTextures;

    // Queues a texture name for deletion.
    void Release(GLuint texture);
    // Deletes the queued names (drawing thread, drawing context current).
    void DeleteReleased();
};

// Makes a GL context current on the calling thread for the life of the object.
class GlContextUse
{
public:
    explicit GlContextUse(GlShared& shared);
    ~GlContextUse();
    GlContextUse(const GlContextUse&) = delete;
    GlContextUse& operator=(const GlContextUse&) = delete;

    // False when no context could be made current (the device is gone).
    bool Ok() const { return ok; }
    // The work runs in the upload context (a fence must follow uploads).
    bool Uploading() const { return lock.owns_lock(); }

private:
    GlShared& shared;
    std::unique_lock<std::mutex> lock;
    bool ok = false;
};

} // namespace TS50
