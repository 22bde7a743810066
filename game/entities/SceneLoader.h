#pragma once

// The scene loader: turns the named layers of a level's scene picture into entities of the
// level's entity manager, giving each entity's sprite component its layer's pixels and centre.
// A scene comes either as a split folder (one image per layer and the index "coords.txt") or as
// one layered ".psd" file read through Magick++; the split folder wins when both exist. Each
// "Background" layer after the first opens the next scene (close-up) of the level. When a level
// is restored, the entities already exist (read back from the save text) and the loader only
// gives them their images and positions.

#include "core/platform/TString.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Magick
{
class Image;
}

namespace TS50
{

class kxCEntityManager;
class kxIEntity;
class kxIFile;

// One image of a split folder: its file name (with extension, relative to the folder) and its
// centre in scene pixels.
struct CoordsEntry
{
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
};

// What the loader carries from one layer to the next during one LoadScene.
struct SceneLoadContext
{
    // 0 at the start of a fresh load; -1 in restore mode, where scenes are not counted.
    int sceneIndex = 0;
    // The split folder (split form only).
    TString folder;
    kxCEntityManager* manager = nullptr;
};

// Loads the scene file into the manager; an empty path does nothing, and so does a scene with
// neither a split folder nor a layered file.
void LoadScene(const std::string& scenePath, kxCEntityManager* manager, bool restore);

// The scene path's folder followed by "split<language>/" when the string table names a
// language and that folder holds a "coords.txt", else by "split/".
std::string SplitFolderFor(const std::string& scenePath);

// The entries of a "coords.txt" in file order, up to its "END" entry, the end of the file or a
// field the end of the file cuts off. Each entry's name is written to the log.
std::vector<CoordsEntry> ParseCoordsFile(kxIFile& file);
// The same over bytes already in memory, echoing the names to echo when it is given.
std::vector<CoordsEntry> ParseCoordsBytes(const char* bytes, size_t size, std::ostream* echo);

// The entity name of a split image: the file name without its extension and "-m<digit>" mark,
// with "&" standing for "/".
TString EntityNameForSplitImage(const std::string& fileName);

// One entity from one split image.
void AddCoordsEntry(const CoordsEntry& entry, SceneLoadContext& context);
// One entity from one layer of a layered file; a layer without a label is skipped.
void ImportLayer(Magick::Image& image, SceneLoadContext& context);

// "key-m2.png" becomes "key.png": the text before the last "-m" that a digit follows, then the
// text from the first "." on.
void StripMaskSuffix(TString& name);
// Where a split image is read from: the split folder, or "common/" for "CMN-" images (without
// "CMN-" and their mask mark).
TString ImagePathFor(const TString& fileName, const TString& folder);

// The centre of a layer in scene pixels from its page geometry. Offsets are signed: a layer
// that starts left of or above the picture keeps its place.
void LayerCentre(unsigned pageWidth, unsigned pageHeight, long xOffset, long yOffset, int32_t* x,
                 int32_t* y);

} // namespace TS50
