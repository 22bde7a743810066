/*
 * Reads what the GL driver offers by making a throwaway hidden 1x1 window and context, querying
 * strings and limits, loading the entry points and trying multisample counts on a tiny
 * renderbuffer, then destroying it all. GlProbe runs this under a static mutex, caches the first
 * successful result for the process and hands out copies, so GlSystem's capability answers rest on
 * numbers gathered once.
 */
#include "os/gfx/gl/GlProbe.h"

#include "os/gfx/gl/GlContext.h"
#include "os/gfx/gl/GlFunctions.h"
#include "os/window/PlatLog.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace TS50
{

namespace
{
std::string GlString(GLenum name)
{
    // glGetString gives null on failure, which becomes an empty string rather than a null
    // std::string construction.
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

uint32_t GlInteger(GLenum name)
{
    // Zero and negative results both come back as 0, so limits read as unsigned never wrap.
    GLint value = 0;
    glGetIntegerv(name, &value);
    glGetError(); // a name the context does not know leaves 0
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

bool RunProbe(GlProbeResult& out)
{
    GlCurrentKeeper keeper;
    // The window only hosts a context; being hidden and 1x1, it never shows.
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
    {
        PlatLog("OpenGL probe window could not be created: %s", SDL_GetError());
        return false;
    }
    GlContextResult context = GlCreateContext(window);
    // On failure only the window needs freeing, since no context exists.
    if (!context.context)
    {
        SDL_DestroyWindow(window);
        return false;
    }
    out.vendor = GlString(GL_VENDOR);
    out.renderer = GlString(GL_RENDERER);
    out.version = GlString(GL_VERSION);
    out.shadingLanguageVersion = GlString(GL_SHADING_LANGUAGE_VERSION);
    // Clears any error left by the string queries, so each later glGetError check sees only its
    // own call.
    glGetError();
    // A version such as "4.6.0 Build" gives 4 and 6; a string not starting with two dotted numbers
    // sets both to 0, which GetDeviceCaps then treats as below version 2.
    if (sscanf(out.version.c_str(), "%d.%d", &out.majorVersion, &out.minorVersion) != 2)
        out.majorVersion = out.minorVersion = 0;
    out.maxTextureSize = GlInteger(GL_MAX_TEXTURE_SIZE);
    out.maxTextureUnits = GlInteger(GL_MAX_TEXTURE_UNITS);
    out.maxSamples = GlInteger(GL_MAX_SAMPLES);
    GlFunctions gl;
    // True only when every required entry point, framebuffer objects among them, was found.
    bool haveFbo = gl.Load();
    // Reset notification needs both a robust context and the entry point to poll it.
    out.resetNotification = context.robust && gl.GetGraphicsResetStatus != nullptr;
    out.exactSampleCounts.clear();
    if (haveFbo)
    {
        // Ask for each even count and keep those the driver does not round.
        GLuint rb = 0;
        gl.GenRenderbuffers(1, &rb);
        gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
        // Even counts from 2 up to the driver's maximum, capped at 16: a maximum of 8 tries 2, 4,
        // 6, 8; a maximum of 0 or 1 tries none.
        for (uint32_t n = 2; n <= std::min<uint32_t>(out.maxSamples, 16); n += 2)
        {
            gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(n), GL_RGBA8, 4, 4);
            GLint got = 0;
            gl.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
            // A count the driver raised, such as 6 coming back as 8, or one that raised an error
            // is left out.
            if (glGetError() == GL_NO_ERROR && got == GLint(n))
                out.exactSampleCounts.push_back(n);
        }
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl.DeleteRenderbuffers(1, &rb);
    }
    // The context is released from the thread before it is deleted, and the window goes last.
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context.context);
    SDL_DestroyWindow(window);
    // The fields read so far stay in out, but the false result means GlProbe never copies them to
    // a caller.
    if (!haveFbo)
    {
        PlatLog("OpenGL %s lacks framebuffer objects; no graphics device", out.version.c_str());
        return false;
    }
    return true;
}
} // namespace

bool GlProbe(GlProbeResult& out)
{
    static std::mutex mutex;
    static bool done = false;
    static bool ok = false;
    static GlProbeResult result;
    std::lock_guard lock(mutex);
    if (!done)
    {
        ok = RunProbe(result);
        // Only a success is cached; ok stays false after a failure, so callers get false and an
        // untouched out.
        done = ok; // a failed probe is tried again on the next call
    }
    if (ok)
        out = result;
    return ok;
}

} // namespace TS50
