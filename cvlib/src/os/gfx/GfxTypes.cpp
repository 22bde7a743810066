/*
 * Turns result codes and format ids into printable names, and computes the letterbox rectangle for
 * scaling a back buffer into a drawable. All three functions are pure and keep no state.
 */
#include "os/gfx/GfxTypes.h"

namespace TS50
{

// Only the codes defined in GfxTypes.h have names. Any other value, including other success codes,
// gives "unknown".
const char* GfxResultName(GfxResult r)
{
    switch (r)
    {
    case GFX_OK:
        return "GFX_OK";
    case GFX_FALSE:
        return "GFX_FALSE";
    case GFX_E_FAIL:
        return "GFX_E_FAIL";
    case GFX_E_ABORT:
        return "GFX_E_ABORT";
    case GFX_E_INVALIDARG:
        return "GFX_E_INVALIDARG";
    case GFX_E_OUTOFMEMORY:
        return "GFX_E_OUTOFMEMORY";
    case GFX_ERR_DEVICELOST:
        return "GFX_ERR_DEVICELOST";
    case GFX_ERR_DEVICENOTRESET:
        return "GFX_ERR_DEVICENOTRESET";
    case GFX_ERR_NOTAVAILABLE:
        return "GFX_ERR_NOTAVAILABLE";
    case GFX_ERR_INVALIDCALL:
        return "GFX_ERR_INVALIDCALL";
    case GFX_ERR_DRIVERINTERNALERROR:
        return "GFX_ERR_DRIVERINTERNALERROR";
    case GFX_ERR_OUTOFVIDEOMEMORY:
        return "GFX_ERR_OUTOFVIDEOMEMORY";
    // Catches every code not listed above, so a new GFX_ constant prints as "unknown" until a case
    // is added here.
    default:
        return "unknown";
    }
}

// Names match the enumerator spellings, except that the lockable depth formats gain an underscore
// ("D16_LOCKABLE").
const char* GfxFormatName(GfxFormat format)
{
    switch (format)
    {
    case GfxFormat::Unknown:
        return "UNKNOWN";
    case GfxFormat::R8G8B8:
        return "R8G8B8";
    case GfxFormat::A8R8G8B8:
        return "A8R8G8B8";
    case GfxFormat::X8R8G8B8:
        return "X8R8G8B8";
    case GfxFormat::R5G6B5:
        return "R5G6B5";
    case GfxFormat::X1R5G5B5:
        return "X1R5G5B5";
    case GfxFormat::A1R5G5B5:
        return "A1R5G5B5";
    case GfxFormat::A4R4G4B4:
        return "A4R4G4B4";
    case GfxFormat::R3G3B2:
        return "R3G3B2";
    case GfxFormat::A8R3G3B2:
        return "A8R3G3B2";
    case GfxFormat::X4R4G4B4:
        return "X4R4G4B4";
    case GfxFormat::A2B10G10R10:
        return "A2B10G10R10";
    case GfxFormat::A8B8G8R8:
        return "A8B8G8R8";
    case GfxFormat::A2R10G10B10:
        return "A2R10G10B10";
    case GfxFormat::A16B16G16R16:
        return "A16B16G16R16";
    case GfxFormat::D16Lockable:
        return "D16_LOCKABLE";
    case GfxFormat::D32:
        return "D32";
    case GfxFormat::D15S1:
        return "D15S1";
    case GfxFormat::D24S8:
        return "D24S8";
    case GfxFormat::D24X8:
        return "D24X8";
    case GfxFormat::D24X4S4:
        return "D24X4S4";
    case GfxFormat::D16:
        return "D16";
    case GfxFormat::D32FLockable:
        return "D32F_LOCKABLE";
    case GfxFormat::D24FS8:
        return "D24FS8";
    }
    // The switch has no default, so a value cast from a number outside the enumerators ends up
    // here.
    return "unknown";
}

// The drawable is filled along one axis and centred along the other. Example: back buffer 800x600
// into 1920x1080 gives 800*1080=864000, which is not greater than 1920*600=1152000. So
// w=1080*800/600=1440, h=1080, and the result is {240, 0, 1680, 1080}.
GfxRect GfxFitKeepAspect(uint32_t bbWidth, uint32_t bbHeight, uint32_t drawWidth,
                         uint32_t drawHeight)
{
    // Any zero size returns the all-zero rectangle, which also avoids dividing by bw or bh.
    if (bbWidth == 0 || bbHeight == 0 || drawWidth == 0 || drawHeight == 0)
        return {};
    // Compare bbWidth/bbHeight with drawWidth/drawHeight in integers: the wider side gets
    // the bars.
    uint64_t bw = bbWidth, bh = bbHeight, dw = drawWidth, dh = drawHeight;
    // The products of two 32-bit sizes can pass 2^32, so the arithmetic is done in 64 bits.
    uint64_t w = dw, h = dh;
    if (bw * dh > dw * bh)
        h = dw * bh / bw; // bars above and below
    else
        w = dh * bw / bh; // bars left and right
    GfxRect r;
    // Integer division rounds down, so an odd leftover puts the extra pixel on the right or bottom
    // bar.
    r.left = static_cast<int32_t>((dw - w) / 2);
    r.top = static_cast<int32_t>((dh - h) / 2);
    r.right = r.left + static_cast<int32_t>(w);
    r.bottom = r.top + static_cast<int32_t>(h);
    return r;
}

} // namespace TS50
