/*
 * Fetches the GL entry points beyond 1.1 through SDL for whichever context is current when Load
 * runs, and answers extension queries for that same context. The probe and, through GlShared, the
 * device hold a GlFunctions filled this way. Required functions decide Load's result. The
 * provoking-vertex and reset-status functions are optional and may stay null, so callers test them
 * before use.
 */
#include "os/gfx/gl/GlFunctions.h"

#include <cstring>

namespace TS50
{

namespace
{
// Converts SDL's untyped address to the member's exact function-pointer type; a name the driver
// lacks yields null and so false.
template <typename T> bool Fetch(T& fn, const char* name)
{
    fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return fn != nullptr;
}
} // namespace

bool GlFunctions::Load()
{
    // The && chain stops at the first missing name, so the entries after it are not fetched and
    // Load reports false.
    bool ok =
        Fetch(GenFramebuffers, "glGenFramebuffers") &&
        Fetch(DeleteFramebuffers, "glDeleteFramebuffers") &&
        Fetch(BindFramebuffer, "glBindFramebuffer") &&
        Fetch(FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
        Fetch(CheckFramebufferStatus, "glCheckFramebufferStatus") &&
        Fetch(GenRenderbuffers, "glGenRenderbuffers") &&
        Fetch(DeleteRenderbuffers, "glDeleteRenderbuffers") &&
        Fetch(BindRenderbuffer, "glBindRenderbuffer") &&
        Fetch(RenderbufferStorageMultisample, "glRenderbufferStorageMultisample") &&
        Fetch(GetRenderbufferParameteriv, "glGetRenderbufferParameteriv") &&
        Fetch(BlitFramebuffer, "glBlitFramebuffer") && Fetch(ActiveTexture, "glActiveTexture") &&
        Fetch(ClientActiveTexture, "glClientActiveTexture") &&
        Fetch(BlendFuncSeparate, "glBlendFuncSeparate") &&
        Fetch(GenerateMipmap, "glGenerateMipmap") &&
        Fetch(FramebufferTexture2D, "glFramebufferTexture2D") && Fetch(FenceSync, "glFenceSync") &&
        Fetch(WaitSync, "glWaitSync") && Fetch(ClientWaitSync, "glClientWaitSync") &&
        Fetch(DeleteSync, "glDeleteSync") && Fetch(CreateShader, "glCreateShader") &&
        Fetch(ShaderSource, "glShaderSource") && Fetch(CompileShader, "glCompileShader") &&
        Fetch(GetShaderiv, "glGetShaderiv") && Fetch(GetShaderInfoLog, "glGetShaderInfoLog") &&
        Fetch(DeleteShader, "glDeleteShader") && Fetch(CreateProgram, "glCreateProgram") &&
        Fetch(AttachShader, "glAttachShader") && Fetch(LinkProgram, "glLinkProgram") &&
        Fetch(GetProgramiv, "glGetProgramiv") && Fetch(GetProgramInfoLog, "glGetProgramInfoLog") &&
        Fetch(DeleteProgram, "glDeleteProgram") && Fetch(UseProgram, "glUseProgram") &&
        Fetch(GetUniformLocation, "glGetUniformLocation") && Fetch(Uniform4fv, "glUniform4fv") &&
        Fetch(Uniform1i, "glUniform1i") && Fetch(UniformMatrix4fv, "glUniformMatrix4fv");
    // Kept out of ok: a driver without it still passes, and the pointer stays null.
    Fetch(ProvokingVertex, "glProvokingVertex");
    // Cleared first so that a Load against a context without robustness leaves no pointer from an
    // earlier context behind.
    GetGraphicsResetStatus = nullptr;
    if (HasExtension("GL_KHR_robustness"))
        Fetch(GetGraphicsResetStatus, "glGetGraphicsResetStatus");
    // The KHR name is tried first and the ARB-suffixed one only when that gave nothing.
    if (!GetGraphicsResetStatus && HasExtension("GL_ARB_robustness"))
        Fetch(GetGraphicsResetStatus, "glGetGraphicsResetStatusARB");
    return ok;
}

bool GlFunctions::HasExtension(const char* name) const
{
    // SDL consults the extension list of the context current on this thread.
    return SDL_GL_ExtensionSupported(name) == SDL_TRUE;
}

} // namespace TS50
