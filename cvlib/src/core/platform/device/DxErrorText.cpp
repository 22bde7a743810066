/*
 * Turns a graphics or sound result code into readable text by scanning a fixed table of code, name
 * and description rows. A matching row is formatted as the name, a colon and the description. Any
 * other value falls back to a text that carries the code as eight hex digits. The table is a
 * constexpr array in an anonymous namespace, so it is built at compile time, only read, and seen
 * by no other file.
 */
#include "core/platform/device/DxErrorText.h"

#include <cstdio>

namespace TS50
{

namespace
{

// One row of the lookup table. Both text pointers refer to string literals, which live for the
// whole run of the program.
struct TResultCodeText
{
    // Compared bit for bit with the caller's code once that code is read as unsigned. Codes with
    // the top bit set are therefore written here in their usual hex form, not as negative numbers.
    uint32_t code;
    // Symbolic name, printed before the colon.
    const char* name;
    // One-sentence text printed after the name and a space.
    const char* description;
};

// The graphics device codes (facility 0x876), the sound codes (facility 0x878) and the general
// results that both kinds of call return.
constexpr TResultCodeText kResultCodes[] = {
    {0x00000000, "S_OK", "The call succeeded."},
    {0x00000001, "S_FALSE", "The call succeeded but did nothing."},
    {0x8000FFFF, "E_UNEXPECTED", "Catastrophic failure."},
    {0x80004001, "E_NOTIMPL", "The function is not implemented."},
    {0x80004002, "E_NOINTERFACE", "The requested interface is not supported."},
    {0x80004003, "E_POINTER", "An invalid pointer was passed."},
    {0x80004004, "E_ABORT", "The operation was aborted."},
    {0x80004005, "E_FAIL", "An unspecified error occurred."},
    {0x80040110, "CLASS_E_NOAGGREGATION", "The object does not support aggregation."},
    {0x80070005, "E_ACCESSDENIED", "Access is denied."},
    {0x80070006, "E_HANDLE", "The handle is invalid."},
    {0x8007000E, "E_OUTOFMEMORY", "Not enough memory to complete the operation."},
    {0x80070057, "E_INVALIDARG", "An argument is not valid."},

    {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY", "Not enough video memory to complete the call."},
    {0x8876021C, "D3DERR_WASSTILLDRAWING", "The device is still drawing from or to the resource."},
    {0x88760818, "D3DERR_WRONGTEXTUREFORMAT",
     "The pixel format of the texture surface is not valid."},
    {0x88760819, "D3DERR_UNSUPPORTEDCOLOROPERATION",
     "The device does not support a color blending operation."},
    {0x8876081A, "D3DERR_UNSUPPORTEDCOLORARG",
     "The device does not support a color blending argument."},
    {0x8876081B, "D3DERR_UNSUPPORTEDALPHAOPERATION",
     "The device does not support an alpha blending operation."},
    {0x8876081C, "D3DERR_UNSUPPORTEDALPHAARG",
     "The device does not support an alpha blending argument."},
    {0x8876081D, "D3DERR_TOOMANYOPERATIONS",
     "The application requests more texture filtering operations than the device supports."},
    {0x8876081E, "D3DERR_CONFLICTINGTEXTUREFILTER",
     "The current texture filters cannot be used together."},
    {0x8876081F, "D3DERR_UNSUPPORTEDFACTORVALUE", "The device does not support the factor value."},
    {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE",
     "The currently set render states cannot be used together."},
    {0x88760822, "D3DERR_UNSUPPORTEDTEXTUREFILTER",
     "The device does not support the texture filter."},
    {0x88760826, "D3DERR_CONFLICTINGTEXTUREPALETTE",
     "The current textures cannot be used together."},
    {0x88760827, "D3DERR_DRIVERINTERNALERROR", "The driver reported an internal error."},
    {0x88760866, "D3DERR_NOTFOUND", "The requested item was not found."},
    {0x88760867, "D3DERR_MOREDATA", "There is more data than fits in the buffer."},
    {0x88760868, "D3DERR_DEVICELOST", "The device has been lost and cannot be used now."},
    {0x88760869, "D3DERR_DEVICENOTRESET", "The device has been lost and can be reset now."},
    {0x8876086A, "D3DERR_NOTAVAILABLE", "The queried technique is not available."},
    {0x8876086B, "D3DERR_INVALIDDEVICE", "The requested device type is not valid."},
    {0x8876086C, "D3DERR_INVALIDCALL", "The method call is not valid."},
    {0x8876086D, "D3DERR_DRIVERINVALIDCALL", "The driver rejected the call."},
    {0x8876086F, "D3DOK_NOAUTOGEN", "The format does not support automatic mipmap generation."},
    {0x88760870, "D3DERR_DEVICEREMOVED", "The device has been removed."},
    {0x88760874, "D3DERR_DEVICEHUNG", "The device stopped responding and was reset."},
    {0x88760B54, "D3DXERR_CANNOTMODIFYINDEXBUFFER", "The index buffer cannot be modified."},
    {0x88760B55, "D3DXERR_INVALIDMESH", "The mesh is not valid."},
    {0x88760B56, "D3DXERR_CANNOTATTRSORT", "Attribute sort is not supported."},
    {0x88760B57, "D3DXERR_SKINNINGNOTSUPPORTED", "Skinning is not supported."},
    {0x88760B58, "D3DXERR_TOOMANYINFLUENCES", "Too many influences are specified."},
    {0x88760B59, "D3DXERR_INVALIDDATA", "The data is not valid."},
    {0x88760B5A, "D3DXERR_LOADEDMESHASNODATA", "The mesh has no data."},
    {0x88760B5B, "D3DXERR_DUPLICATENAMEDFRAGMENT", "A fragment with that name already exists."},
    {0x88760B5C, "D3DXERR_CANNOTREMOVELASTITEM", "The last item cannot be deleted."},

    {0x0878000A, "DS_NO_VIRTUALIZATION",
     "The buffer was created, but another 3D algorithm was substituted."},
    {0x8878000A, "DSERR_ALLOCATED", "The resources needed are already allocated to other buffers."},
    {0x8878001E, "DSERR_CONTROLUNAVAIL", "The requested buffer control is not available."},
    {0x88780032, "DSERR_INVALIDCALL", "The call is not valid for the object's current state."},
    {0x88780046, "DSERR_PRIOLEVELNEEDED",
     "The caller does not have the priority level the call requires."},
    {0x88780064, "DSERR_BADFORMAT", "The wave format is not supported."},
    {0x88780078, "DSERR_NODRIVER", "No sound driver is available."},
    {0x88780082, "DSERR_ALREADYINITIALIZED", "The object is already initialized."},
    {0x88780096, "DSERR_BUFFERLOST", "The buffer memory has been lost and must be restored."},
    {0x887800A0, "DSERR_OTHERAPPHASPRIO", "Another application has a higher priority level."},
    {0x887800AA, "DSERR_UNINITIALIZED", "The sound object has not been initialized."},
    {0x887800B4, "DSERR_BUFFERTOOSMALL", "The buffer is too small for the effects."},
    {0x887800BE, "DSERR_DS8_REQUIRED", "The call needs the newer sound interface."},
    {0x887800C8, "DSERR_SENDLOOP", "A circular loop of send effects was found."},
    {0x887800D2, "DSERR_BADSENDBUFFERGUID", "The send buffer identifier is not valid."},
    {0x887800DC, "DSERR_FXUNAVAILABLE", "The requested effect is not available."},
    {0x88781161, "DSERR_OBJECTNOTFOUND", "The requested object was not found."},
};

} // namespace

// Never returns an empty text. A known code gives, for example, "E_FAIL: An unspecified error
// occurred."; any other code gives the fallback below.
TString DxErrorText(int32_t code)
{
    // The cast keeps every bit. A failure code that arrives as a negative int32_t therefore
    // compares equal to its unsigned table entry.
    const uint32_t value = static_cast<uint32_t>(code);
    // Linear scan in table order; the first row with an equal code wins, and the loop returns at
    // once.
    for (const TResultCodeText& entry : kResultCodes)
    {
        // Exact match only: no facility or severity bits are masked off, so a code that differs
        // from a row in any bit is unknown.
        if (entry.code == value)
            return TString::Format("%s: %s", entry.name, entry.description);
    }
    // Sixty-four bytes hold the fixed wording, eight hex digits and the terminator with room to
    // spare, so the text is never cut.
    char text[64];
    // The %08x conversion pads to eight digits. For example, 0x1234 prints as "Unknown: unknown
    // result code 0x00001234", so the text still tells different unknown codes apart.
    std::snprintf(text, sizeof(text), "Unknown: unknown result code 0x%08x", value);
    return TString(text);
}

} // namespace TS50
