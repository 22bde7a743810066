#include "game/entities/SceneLoader.h"

#include "core/files/TFile.h"
#include "core/platform/Log.h"
#include "game/entities/EntityScene.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/kxIFile.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

#include <Magick++.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <iostream>
#include <limits>

namespace TS50
{

namespace
{

constexpr const char* kCoordsFile = "coords.txt";
constexpr const char* kSharedMark = "CMN-";
constexpr const char* kSharedFolder = "common/";

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The bytes of a game file on the asset side; false (with a log line for a file too large to
// read whole) unless every byte was read.
bool ReadWholeFile(kxIFile& file, const char* what, std::vector<char>& bytes)
{
    const int size = file.GetSize();
    if (size <= 0)
        return false;
    if (size > kMaxWholeFileBytes)
    {
        DebugLog(TString::Format("%s: %d bytes is more than a scene file may hold", what, size));
        return false;
    }
    bytes.resize(size_t(size));
    return file.Read(bytes.data(), size) == size;
}

// A decimal number as a string stream reads it: white space skipped, an optional sign, digits
// up to the first byte that cannot continue the number. Nothing readable gives 0; a number
// beyond int32 gives the nearest limit.
int32_t ReadNumber(std::string_view field)
{
    size_t at = 0;
    while (at < field.size() && std::isspace(static_cast<unsigned char>(field[at])))
        ++at;
    if (at < field.size() && field[at] == '+')
        ++at;
    int64_t value = 0;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data() + at, end, value);
    (void)stop;
    if (error == std::errc::result_out_of_range)
        return field[at] == '-' ? std::numeric_limits<int32_t>::min()
                                : std::numeric_limits<int32_t>::max();
    if (error != std::errc())
        return 0;
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// Moves pos past the field that ends at delimiter and the skip bytes after it; false when the
// end of the bytes comes first.
bool ReadField(std::string_view bytes, size_t& pos, char delimiter, size_t skip,
               std::string_view* field)
{
    const size_t end = bytes.find(delimiter, pos);
    if (end == std::string_view::npos)
        return false;
    *field = bytes.substr(pos, end - pos);
    pos = std::min(bytes.size(), end + skip);
    return true;
}

// The entity the manager added last: the last one of its last scene.
kxIEntity* LastEntity(const kxCEntityManager* manager)
{
    const kxCEntityManager::Scenes& scenes = manager->GetScenes();
    if (scenes.empty() || scenes.back()->entities.empty())
        return nullptr;
    return scenes.back()->entities.back();
}

int SceneCount(const kxCEntityManager* manager)
{
    return manager ? int(manager->GetScenes().size()) : 0;
}

kxIEntity* FindLayerEntity(kxCEntityManager* manager, const TString& name)
{
    return manager ? kxCEntityManager::FindEntityForLayer(manager, name, 0) : nullptr;
}

// A new entity for the layer; null when the entity factory makes none for its name.
kxIEntity* NewLayerEntity(kxCEntityManager* manager, const TString& name, int sceneIndex)
{
    if (!manager)
        return nullptr;
    const kxIEntity* before = LastEntity(manager);
    manager->AddEntity(name, sceneIndex, 0);
    kxIEntity* added = LastEntity(manager);
    return added == before ? nullptr : added;
}

// Every image of the layered file, read through the file layer (so packs work too) and decoded
// as a layered picture. A file the image library cannot read is logged and counts as missing.
bool ReadLayeredFile(const std::string& scenePath, std::vector<Magick::Image>& layers)
{
    static const bool initialised = []
    {
        Magick::InitializeMagick(nullptr);
        return true;
    }();
    (void)initialised;
    std::shared_ptr<kxIFile> file = kxCPlatformCV::CreateFile();
    const TString path(scenePath.c_str());
    std::vector<char> bytes;
    if (!file->Open(path, "rb") || !ReadWholeFile(*file, scenePath.c_str(), bytes))
    {
        DebugLog(TString::Format("Scene file %s could not be read", scenePath.c_str()));
        return false;
    }
    file->Close();
    const std::string assetPath = "assets/" + scenePath;
    try
    {
        Magick::ReadOptions options;
        options.quiet(true);
        // The file is a layered picture whatever its bytes claim.
        std::strncpy(options.imageInfo()->magick, "PSD", sizeof(options.imageInfo()->magick) - 1);
        const Magick::Blob blob(bytes.data(), bytes.size());
        Magick::readImages(&layers, blob, options);
    }
    catch (const std::exception& error)
    {
        DebugLog(TString::Format("Scene file %s could not be decoded: %s", assetPath.c_str(),
                                 error.what()));
        layers.clear();
        return false;
    }
    for (Magick::Image& layer : layers)
        layer.fileName(assetPath);
    return true;
}

// Counts scenes before each layer's entity: every "Background" layer once the manager holds a
// scene opens the next one.
void CountScene(const std::string& name, SceneLoadContext& context)
{
    if (context.sceneIndex == -1)
        return;
    if (SceneCount(context.manager) > 0 && Contains(name, "Background"))
        ++context.sceneIndex;
}

// The layer's entity: a new one in a fresh load, the one read back from the save text in
// restore mode (null when there is none).
kxIEntity* EntityForLayer(const TString& name, SceneLoadContext& context)
{
    if (context.sceneIndex == -1)
        return FindLayerEntity(context.manager, name);
    return NewLayerEntity(context.manager, name, context.sceneIndex);
}

void PlaceSprite(kxCSpriteComponent* sprite, int32_t x, int32_t y)
{
    sprite->position = {x, y};
    sprite->homePosition = {x, y};
    sprite->MoveTo(sprite->position);
}

} // namespace

std::string SplitFolderFor(const std::string& scenePath)
{
    const size_t slash = scenePath.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : scenePath.substr(0, slash + 1);
    TString language;
    if (gStringTable && gStringTable->GetLanguage(language) && language.IsNotEmpty())
    {
        const std::string localised = folder + "split" + language.CStr() + "/";
        if (kxCFileCV::Exists(TString((localised + kCoordsFile).c_str()), false))
            return localised;
    }
    return folder + "split/";
}

std::vector<CoordsEntry> ParseCoordsBytes(const char* data, size_t size, std::ostream* echo)
{
    std::vector<CoordsEntry> entries;
    const std::string_view bytes(data, size);
    size_t pos = 0;
    // Fewer than three bytes left cannot hold another entry.
    while (pos + 2 < bytes.size())
    {
        std::string_view name, x, y;
        // A name or x that the end of the file cuts off ends the list; the last y may end
        // with the file.
        if (!ReadField(bytes, pos, ',', 2, &name) || !ReadField(bytes, pos, ',', 2, &x))
            break;
        if (!ReadField(bytes, pos, '\n', 1, &y))
        {
            y = bytes.substr(pos);
            pos = bytes.size();
        }
        if (name == "END")
            break;
        entries.push_back({std::string(name), ReadNumber(x), ReadNumber(y)});
        if (echo)
            *echo << entries.back().name << '\n';
    }
    if (echo)
        echo->flush();
    return entries;
}

std::vector<CoordsEntry> ParseCoordsFile(kxIFile& file)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(file, kCoordsFile, bytes))
        return {};
    std::vector<CoordsEntry> entries = ParseCoordsBytes(bytes.data(), bytes.size(), nullptr);
    for (const CoordsEntry& entry : entries)
        DebugLog(TString(entry.name.c_str()));
    return entries;
}

void StripMaskSuffix(TString& name)
{
    const std::string text = name.CStr();
    const size_t mark = text.rfind("-m");
    if (mark == std::string::npos || mark + 2 >= text.size() ||
        !std::isdigit(static_cast<unsigned char>(text[mark + 2])))
        return;
    const size_t dot = text.find('.');
    const std::string extension = dot == std::string::npos ? std::string() : text.substr(dot);
    name = TString((text.substr(0, mark) + extension).c_str());
}

TString ImagePathFor(const TString& fileName, const TString& folder)
{
    std::string file = fileName.CStr();
    const size_t shared = file.find(kSharedMark);
    if (shared == std::string::npos)
        return folder + fileName;
    file.erase(shared, std::strlen(kSharedMark));
    TString stripped(file.c_str());
    if (Contains(file, "-m"))
        StripMaskSuffix(stripped);
    return TString(kSharedFolder) + stripped;
}

TString EntityNameForSplitImage(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    TString name(fileName.substr(0, dot).c_str());
    if (Contains(name.CStr(), "-m"))
        StripMaskSuffix(name);
    std::string text = name.CStr();
    std::replace(text.begin(), text.end(), '&', '/');
    return TString(text.c_str());
}

void AddCoordsEntry(const CoordsEntry& entry, SceneLoadContext& context)
{
    const TString name = EntityNameForSplitImage(entry.name);
    CountScene(name.CStr(), context);
    kxIEntity* entity = EntityForLayer(name, context);
    if (!entity)
        return;
    kxCSpriteComponent* sprite = nullptr;
    if (GetComponent(entity, sprite))
    {
        const TString file(entry.name.c_str());
        sprite->LoadImage(ImagePathFor(file, context.folder), 0,
                          !Contains(entry.name, "Background"));
        PlaceSprite(sprite, entry.x, entry.y);
    }
    if (context.sceneIndex != -1)
        context.manager->InitEntity(name, context.folder);
}

void LayerCentre(unsigned pageWidth, unsigned pageHeight, long xOffset, long yOffset, int32_t* x,
                 int32_t* y)
{
    *x = int32_t(double(pageWidth / 2) + double(xOffset));
    *y = int32_t(double(pageHeight / 2) + double(yOffset));
}

void ImportLayer(Magick::Image& image, SceneLoadContext& context)
{
    const std::string label = image.label();
    if (label.empty())
        return;
    const TString name(label.c_str());
    std::string folder = image.fileName();
    if (Contains(folder, ".psd"))
        folder = folder.substr(0, folder.rfind('/') + 1);
    CountScene(label, context);
    SceneLoadContext layerContext = context;
    layerContext.folder = TString(folder.c_str());
    kxIEntity* entity = EntityForLayer(name, layerContext);
    if (!entity)
        return;
    kxCSpriteComponent* sprite = nullptr;
    if (GetComponent(entity, sprite))
    {
        const size_t columns = image.columns();
        const size_t rows = image.rows();
        sprite->CreateBlankSprite(int(columns), int(rows), !Contains(label, "Background"));
        Magick::Blob pixels;
        image.depth(8);
        image.magick("RGBA");
        image.write(&pixels);
        // A layer whose pixels do not fill its size keeps its blank texture.
        if (pixels.length() / 4 / std::max<size_t>(columns, 1) < rows || columns == 0)
            DebugLog(TString::Format("Scene layer %s: %zu bytes of pixels for %zux%zu refused",
                                     label.c_str(), pixels.length(), columns, rows));
        else if (sprite->sprite)
            sprite->sprite->SetPixels(static_cast<const unsigned char*>(pixels.data()),
                                      columns * rows * 4);
        // The page offsets are signed: a layer may start left of or above the picture.
        const MagickCore::RectangleInfo& page = image.constImage()->page;
        int32_t x = 0, y = 0;
        LayerCentre(unsigned(page.width), unsigned(page.height), long(page.x), long(page.y), &x,
                    &y);
        PlaceSprite(sprite, x, y);
    }
    if (context.sceneIndex != -1)
        context.manager->InitEntity(name, layerContext.folder);
}

void LoadScene(const std::string& scenePath, kxCEntityManager* manager, bool restore)
{
    if (scenePath.empty())
        return;
    const std::string folder = SplitFolderFor(scenePath);
    std::shared_ptr<kxIFile> coords = kxCPlatformCV::CreateFile();
    if (coords->Open(TString((folder + kCoordsFile).c_str()), "rb"))
    {
        const std::vector<CoordsEntry> entries = ParseCoordsFile(*coords);
        coords->Close();
        SceneLoadContext context{restore ? -1 : 0, TString(folder.c_str()), manager};
        for (const CoordsEntry& entry : entries)
            AddCoordsEntry(entry, context);
        return;
    }
    if (!kxCFileCV::Exists(TString(scenePath.c_str()), false))
        return;
    std::vector<Magick::Image> layers;
    if (!ReadLayeredFile(scenePath, layers))
        return;
    SceneLoadContext context{restore ? -1 : 0, TString(), manager};
    for (Magick::Image& layer : layers)
        ImportLayer(layer, context);
}

} // namespace TS50
