#include "os/gfx/gl/GlFunctions.h"

#include <cstring>

namespace TS50
{

namespace
{
template <typename T> bool Fetch(T& fn, const char* name)
{
    fn = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return fn != nullptr;
}
} // namespace

bool GlFunctions::Load()
{
    bool ok = Fetch(GenFramebuffers, "glGenFramebuffers") &&
              Fetch(DeleteFramebuffers, "glDeleteFramebuffers") &&
              Fetch(BindFramebuffer, "glBindFramebuffer") &&
              Fetch(FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
              Fetch(CheckFramebufferStatus, "glCheckFramebufferStatus") &&
              Fetch(GenRenderbuffers, "glGenRenderbuffers") &&
              Fetch(DeleteRenderbuffers, "glDeleteRenderbuffers") &&
              Fetch(BindRenderbuffer, "glBindRenderbuffer") &&
              Fetch(RenderbufferStorageMultisample, "glRenderbufferStorageMultisample") &&
              Fetch(GetRenderbufferParameteriv, "glGetRenderbufferParameteriv") &&
              Fetch(BlitFramebuffer, "glBlitFramebuffer");
    GetGraphicsResetStatus = nullptr;
    if (HasExtension("GL_KHR_robustness"))
        Fetch(GetGraphicsResetStatus, "glGetGraphicsResetStatus");
    if (!GetGraphicsResetStatus && HasExtension("GL_ARB_robustness"))
        Fetch(GetGraphicsResetStatus, "glGetGraphicsResetStatusARB");
    return ok;
}

bool GlFunctions::HasExtension(const char* name) const
{
    return SDL_GL_ExtensionSupported(name) == SDL_TRUE;
}

} // namespace TS50
