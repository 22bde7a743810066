/*
 * Finds a font by name in the singleton's map and builds a missing one on first request. It tries
 * the named file, then the default font file, then the compiled-in image; "__DEFAULT" goes
 * straight to the image. Whatever results, even null, is stored under the requested name.
 */
#include "core/render/text/TFontCache.h"

#include "core/files/TFile.h"
#include "core/platform/Log.h"

namespace TS50
{

namespace
{

const char* const kDefaultFontName = "__DEFAULT";
const char* const kDefaultFontFile = "fonts/default.mvec";

bool ReadFontFile(const TString& name, std::vector<uint8_t>& out)
{
    std::string bytes;
    if (!FileReadWhole(name, &bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

TFontCache& TFontCache::Instance()
{
    static TFontCache cache;
    return cache;
}

TVecFont* TFontCache::GetFont(const TString& name)
{
    auto found = mFonts.find(name);
    if (found != mFonts.end())
        return found->second.get();

    std::vector<uint8_t> image;
    const bool loaded = name != kDefaultFontName &&
                        (ReadFontFile(name, image) || ReadFontFile(kDefaultFontFile, image));
    if (!loaded)
        image.assign(kDefaultFontImage, kDefaultFontImage + kDefaultFontImageSize);

    std::unique_ptr<TVecFont> font;
    if (loaded || !image.empty())
        font = std::make_unique<TVecFont>(std::move(image), name);
    else
        DebugLog(TString::Format("Font not found: %s", name.CStr()));
    TVecFont* result = font.get();
    // A null font is stored too, so a name that could not be built is not read from disk or logged
    // again.
    mFonts[name] = std::move(font);
    return result;
}

} // namespace TS50
