#pragma once

// The framework's textures by name: images preloaded for the whole run, and the textures and
// texture-page pieces loaded for the current level, which Purge forgets. Sprites keep their
// textures alive through their own pointers after a purge.
//
// A texture page file names an image on its first line, then has one record a line:
//   name.ext x y width height
// The name may hold letters, digits, blanks and / _ ' & - +; its "." extension ends it.

#include "core/platform/TString.h"
#include "game/framework/wrappers/kxCTextureCV.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace TS50
{

class kxCTextureManager
{
public:
    struct PageRecord
    {
        std::string name;
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Page
    {
        std::string image;
        std::vector<PageRecord> records;
    };

    virtual ~kxCTextureManager() = default;

    // Keeps the image for the whole run; a name already preloaded keeps its texture.
    void Preload(const TString& name);
    // The level's texture of that name (or its localised image), else the preloaded one,
    // else it is loaded for the level.
    kxCTexturePtr GetTexture(const TString& name);
    // Files every piece of the page as a texture of the level; an existing name keeps its
    // texture. False (with a log line) when the file cannot be read or the page names no
    // image.
    bool LoadSubTextures(const TString& coordsFile);
    void Purge() { mLoaded.clear(); }

    // The page text read into its image name and records, one record a line. A line that
    // is not a record (a name without extension swallows its numbers; a number outside the
    // int range) is skipped with a log line; the other records are still read. False when
    // the page names no image.
    static bool ParsePage(std::string_view text, Page& out);
    // The piece name at the start of text; pos moves past it and the blank after it.
    static std::string ReadSubTextureName(std::string_view text, size_t& pos);

    size_t LoadedCount() const { return mLoaded.size(); }
    size_t PreloadedCount() const { return mPreloaded.size(); }

private:
    std::map<TString, kxCTexturePtr> mPreloaded;
    std::map<TString, kxCTexturePtr> mLoaded;
};

// Made by the game's start-up (any earlier one deleted first); null before.
extern kxCTextureManager* gTextureManager;

} // namespace TS50
