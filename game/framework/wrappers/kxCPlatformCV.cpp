/*
 * Implements the game's platform object as a singleton made on first use. Cursor, link, fullscreen
 * and string-table requests go to the engine's TPlatform when one exists and quietly do nothing or
 * fail when it does not. It also acts as the factory for the framework wrappers, each call
 * returning a new shared object. Fonts are the exception: GetFont keeps one per file and size in a
 * heap list that lives until ClearFontCache drops it, so later requests share the earlier font.
 */
#include "game/framework/wrappers/kxCPlatformCV.h"

#include "core/platform/Log.h"
#include "core/platform/TPlatform.h"
#include "game/framework/GameRandom.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/wrappers/kxCAnimatingSpriteCV.h"
#include "game/framework/wrappers/kxCColourCV.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/framework/wrappers/kxCFontCV.h"
#include "game/framework/wrappers/kxCMovieCV.h"
#include "game/framework/wrappers/kxCParticleSpriteCV.h"
#include "game/framework/wrappers/kxCSceneCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"
#include "game/framework/wrappers/kxCTextSpriteCV.h"
#include "os/window/PlatServices.h"

#include <vector>

namespace TS50
{

// Set only by Instance and cleared by DeleteInstance.
kxCPlatformCV* gPlatform = nullptr;

namespace
{

// One cached font with the key it was asked for; a lookup must match both the file and the size
// exactly.
struct FontRecord
{
    TString file;
    int32_t size;
    std::shared_ptr<kxIFont> font;
};

// Insertion order; the game uses a handful of fonts, so a walk is quickest.
std::vector<FontRecord>* gFontCache = nullptr;

} // namespace

kxIPlatform* kxCPlatformCV::Instance()
{
    // Only the first call makes the object; later calls return the same one until DeleteInstance.
    if (!gPlatform)
        gPlatform = new kxCPlatformCV;
    return gPlatform;
}

void kxCPlatformCV::DeleteInstance()
{
    // Deleting null does nothing, so a second call is harmless; clearing the pointer lets a later
    // Instance make a fresh object.
    delete gPlatform;
    gPlatform = nullptr;
}

void kxCPlatformCV::OpenUrl(TString target)
{
    // Targets come from content (web-page addresses in level settings): only web and mail
    // links go to the desktop's opener, which starts it with the link as one argument.
    const std::string url = target.CStr();
    // A refused target is only logged; nothing reaches the platform.
    if (!PlatIsAllowedUrl(url))
    {
        DebugLog(TString::Format("OpenUrl: refused to open %s", target.CStr()));
        return;
    }
    // Without an engine platform an allowed link is dropped silently.
    if (TPlatform* platform = TPlatform::Instance())
        platform->OpenUrl(target);
}

void kxCPlatformCV::ShowSystemCursor(bool visible)
{
    if (TPlatform* platform = TPlatform::Instance())
        platform->ShowCursor(visible);
}

void kxCPlatformCV::SeedRandom()
{
    TPlatform* platform = TPlatform::Instance();
    // The seed is a hash of the local time text in that format; without a platform the text is
    // empty, so every such run gets the same seed.
    const TString now = platform ? platform->FormatLocalTime("%A%x%X") : TString();
    gRandomSeed = HashString65599(now.CStr());
}

bool kxCPlatformCV::SetFullscreen(bool fullscreen)
{
    TPlatform* platform = TPlatform::Instance();
    if (!platform)
        return false;
    // Already being in the wanted mode counts as success without asking the platform to switch.
    if (platform->IsFullscreen() == fullscreen)
        return true;
    return platform->SetFullscreen(fullscreen);
}

TStringTable* kxCPlatformCV::GetStringTable()
{
    TPlatform* platform = TPlatform::Instance();
    return platform ? platform->GetStringTable() : nullptr;
}

std::shared_ptr<kxIFile> kxCPlatformCV::CreateFile()
{
    return std::make_shared<kxCFileCV>();
}

std::shared_ptr<kxISprite> kxCPlatformCV::CreateSprite()
{
    return std::make_shared<kxCSpriteCV>();
}

std::shared_ptr<kxIParticleSprite> kxCPlatformCV::CreateParticleSprite(TString fxFile)
{
    return std::make_shared<kxCParticleSpriteCV>(fxFile);
}

std::shared_ptr<kxITextSprite> kxCPlatformCV::CreateTextSprite(const TextSpriteDesc& desc)
{
    return std::make_shared<kxCTextSpriteCV>(desc);
}

std::shared_ptr<kxIAnimatingSprite> kxCPlatformCV::CreateAnimatingSprite(TString animationFile,
                                                                         int layer)
{
    return std::make_shared<kxCAnimatingSpriteCV>(animationFile, layer);
}

std::shared_ptr<kxIColour> kxCPlatformCV::CreateColour(float r, float g, float b, float a)
{
    return std::make_shared<kxCColourCV>(r, g, b, a);
}

std::shared_ptr<kxIScene> kxCPlatformCV::CreateScene()
{
    return std::make_shared<kxCSceneCV>();
}

std::shared_ptr<kxIMovie> kxCPlatformCV::CreateMovie(TString file)
{
    return std::make_shared<kxCMovieCV>(file);
}

std::shared_ptr<kxIFont> kxCPlatformCV::GetFont(TString file, int size)
{
    if (!gFontCache)
        gFontCache = new std::vector<FontRecord>;
    for (const FontRecord& record : *gFontCache)
        if (record.file == file && record.size == size)
            return record.font;
    // On a miss the font is made and appended; records are never removed one at a time, only all
    // together.
    auto font = std::make_shared<kxCFontCV>(file, size);
    gFontCache->push_back({file, size, font});
    return font;
}

void kxCPlatformCV::ClearFontCache()
{
    // Deleting the list drops only the cache's share of each font; fonts the game still holds stay
    // alive through their own pointers, and the next GetFont starts a new list.
    delete gFontCache;
    gFontCache = nullptr;
}

TString GetMissingStringMarker()
{
    return "#####";
}

} // namespace TS50
