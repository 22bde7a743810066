// Creating the layer's GL contexts: compatibility profile, asking for reset notification
// where the driver offers it.
#pragma once

#include <SDL.h>

namespace TS50
{

struct GlContextResult
{
    SDL_GLContext context = nullptr;
    // The context was made with reset notification.
    bool robust = false;
};

// Creates a context on the window and makes it current. A null context means failure
// (logged).
GlContextResult GlCreateContext(SDL_Window* window);

// Creates a second context on the window sharing objects with the context current on the
// calling thread (made with the same robustness), then makes the first one current again.
// Null (logged) on failure.
SDL_GLContext GlCreateSharedContext(SDL_Window* window, bool robust);

// Keeps the calling thread's current context and puts it back on leaving.
class GlCurrentKeeper
{
public:
    GlCurrentKeeper() : window(SDL_GL_GetCurrentWindow()), context(SDL_GL_GetCurrentContext()) {}
    ~GlCurrentKeeper()
    {
        if (context)
            SDL_GL_MakeCurrent(window, context);
    }
    GlCurrentKeeper(const GlCurrentKeeper&) = delete;
    GlCurrentKeeper& operator=(const GlCurrentKeeper&) = delete;

private:
    SDL_Window* window;
    SDL_GLContext context;
};

} // namespace TS50
