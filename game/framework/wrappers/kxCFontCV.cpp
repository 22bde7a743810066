/*
 * Holds a font's engine file name and size, deriving the name from the layout's file.
 */
#include "game/framework/wrappers/kxCFontCV.h"

namespace TS50
{

kxCFontCV::kxCFontCV(const TString& file, int size)
    : mName(EngineFontName(file)), mSize(static_cast<uint16_t>(size))
{
}

TString kxCFontCV::EngineFontName(const TString& file)
{
    // With no dot, ".mvec" is appended: "Arial" gives "Arial.mvec".
    const int dot = file.FindChar('.', 0);
    return (dot < 0 ? file : file.Substring(0, dot)) + TString(".mvec");
}

} // namespace TS50
