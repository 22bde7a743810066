#pragma once

// The process-wide cache of vector fonts: one TVecFont per font name, made on first request
// and kept until shutdown, so pointers into a font (outline programs) stay valid.
//
// A missing font file falls back to "fonts/default.mvec", then to the compiled-in default
// font; "__DEFAULT" names the compiled-in font itself. A missing font is cached under its own
// name, so each name is looked up on disk only once.

#include "core/platform/TString.h"
#include "core/render/text/TVecFont.h"

#include <map>
#include <memory>

namespace TS50
{

class TFontCache
{
public:
    static TFontCache& Instance();

    // The font of that name (see above); null only when not even the compiled-in font could
    // be made, which is logged once as "Font not found: <name>".
    TVecFont* GetFont(const TString& name);
    // Deletes every font (the platform's shutdown).
    void Clear() { mFonts.clear(); }

private:
    std::map<TString, std::unique_ptr<TVecFont>> mFonts;
};

// The image of the compiled-in default font (a complete ".mvec" file), made at build time.
extern const uint8_t kDefaultFontImage[];
extern const size_t kDefaultFontImageSize;

} // namespace TS50
