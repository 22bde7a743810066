/*
 * Turns a scene description's text into files in the asset tree. ParseSceneDescription fills a
 * SceneDescription from the text, and WriteScene then draws every layer once onto its own Canvas.
 * WriteScene writes those canvases in one of two forms: the split form (one PNG per layer,
 * coords.txt and an optional texture page) or the layered form (a single PSD). When a twin level
 * is named, the same drawn canvases are written a second time in the split form for it. Errors
 * travel back through a string and carry the description's source name exactly once.
 */
#include "tools/democontent/SceneWriter.h"

#include "tools/democontent/ImageWriter.h"
#include "tools/democontent/Pictures.h"
#include "tools/democontent/PsdWriter.h"
#include "tools/democontent/TreeFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace democontent
{

namespace
{

// The scene size sets only the PSD canvas; the page width and the padding (the gap between
// pictures and around the page edge) set only the texture page.
constexpr int kSceneWidth = 1024;
constexpr int kSceneHeight = 768;
constexpr int kPageWidth = 512;
constexpr int kPagePadding = 2;

// Accepts only whole decimal text within ±100000. "12x" fails because end stops at 'x'. The empty
// check is needed because strtol on "" leaves end at the terminator and would otherwise give 0.
bool ToInt(const std::string& text, int* value)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v < -100000 || v > 100000)
        return false;
    *value = int(v);
    return true;
}

// "name-m2.png" -> "name.png": the mark that tells a scene's own copy of a shared picture.
std::string StripMaskMark(const std::string& name)
{
    // Uses the last "-m" and requires a digit right after it. Everything from the mark up to the
    // first dot is dropped, so "tree-m12.png" also gives "tree.png".
    const size_t mark = name.rfind("-m");
    if (mark == std::string::npos || mark + 2 >= name.size() ||
        !std::isdigit(static_cast<unsigned char>(name[mark + 2])))
        return name;
    const size_t dot = name.find('.');
    return name.substr(0, mark) + (dot == std::string::npos ? "" : name.substr(dot));
}

// The layer pointer points into the SceneDescription, so the scene must outlive the drawn vector.
struct DrawnLayer
{
    const SceneLayer* layer;
    std::unique_ptr<Canvas> pixels;
};

// Stops at the first layer that fails, after prefixing the source and layer name. Because the
// message now starts with the source, WriteScene does not prefix it again.
bool DrawLayers(const SceneDescription& scene, std::vector<DrawnLayer>* drawn, std::string* error)
{
    for (const SceneLayer& layer : scene.layers)
    {
        auto canvas = std::make_unique<Canvas>(layer.width, layer.height);
        if (!DrawLayerShape(layer.shape, layer.colours, canvas.get(), error))
        {
            *error = scene.source + ": layer " + layer.name + ": " + *error;
            return false;
        }
        drawn->push_back({&layer, std::move(canvas)});
    }
    return true;
}

bool WritePng(const std::filesystem::path& path, const Canvas& canvas, std::string* error)
{
    std::vector<uint8_t> bytes;
    // The short-circuit means nothing is written when encoding fails.
    return EncodePng(canvas, &bytes, error) && WriteWholeFile(path, bytes, error);
}

// Packs the pictures into rows of a page 512 pixels wide, tallest first, and writes the page
// and its index. The index's first line names the page image and ends with CR LF; each record
// names the picture by the path the scene loader asks the texture manager for.
bool WriteTexturePage(const std::vector<const DrawnLayer*>& pictures, const std::string& folder,
                      const std::filesystem::path& root, std::string* error)
{
    // The stable sort keeps listing order among pictures of equal height, so the page layout is
    // the same on every run.
    std::vector<const DrawnLayer*> order = pictures;
    std::stable_sort(order.begin(), order.end(),
                     [](const DrawnLayer* a, const DrawnLayer* b)
                     { return a->pixels->Height() > b->pixels->Height(); });
    struct Placed
    {
        const DrawnLayer* picture;
        int x, y;
    };
    std::vector<Placed> placed;
    // Shelf packing: x is the next free column in the current row, y is the row's top, and
    // rowHeight is the tallest picture placed in the row so far.
    int x = kPagePadding, y = kPagePadding, rowHeight = 0;
    for (const DrawnLayer* picture : order)
    {
        const int w = picture->pixels->Width(), h = picture->pixels->Height();
        // A picture wider than 508 pixels cannot fit even alone in a row.
        if (w + 2 * kPagePadding > kPageWidth)
        {
            *error = "layer " + picture->layer->name + " is too wide for a texture page";
            return false;
        }
        // Example: widths 300 then 250. The first goes at x=2 and x becomes 304. Since
        // 304+250+2=556 is over 512, the second starts a new row at x=2 with y=2+h1+2.
        if (x + w + kPagePadding > kPageWidth)
        {
            x = kPagePadding;
            y += rowHeight + kPagePadding;
            rowHeight = 0;
        }
        placed.push_back({picture, x, y});
        x += w + kPagePadding;
        rowHeight = std::max(rowHeight, h);
    }
    // The page height is the smallest power of two covering the last row plus padding. For
    // example, y=2 and rowHeight=100 need 104, which gives 128.
    int height = 1;
    while (height < y + rowHeight + kPagePadding)
        height *= 2;

    Canvas page(kPageWidth, height);
    const std::string image = folder + "texturePage0.png";
    std::string index = image + "\r\n";
    for (const Placed& p : placed)
    {
        page.Blit(*p.picture->pixels, p.x, p.y);
        // Each record is the loader path, x, y, width and height separated by spaces, ending with
        // LF only.
        index += SplitImagePath(p.picture->layer->name + ".png", folder) + " " +
                 std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                 std::to_string(p.picture->pixels->Width()) + " " +
                 std::to_string(p.picture->pixels->Height()) + "\n";
    }
    return WritePng(root / image, page, error) &&
           WriteWholeFile(root / (folder + "texturePage0.txt"), index, error);
}

// coords.txt lists every layer, including paged ones, with its centre. Unpaged layers get their
// own PNG, and shared ones get it even when paged.
bool WriteSplit(const std::string& level, const std::vector<DrawnLayer>& drawn,
                const std::filesystem::path& root, std::string* error)
{
    const std::string folder = SplitFolderOf(level);
    std::string coords;
    std::vector<const DrawnLayer*> paged;
    for (const DrawnLayer& d : drawn)
    {
        const std::string file = d.layer->name + ".png";
        coords +=
            file + ", " + std::to_string(d.layer->cx) + ", " + std::to_string(d.layer->cy) + "\n";
        // A shared picture always exists as a file, so levels without a page find it too.
        const bool shared = d.layer->name.rfind("CMN-", 0) == 0;
        if (d.layer->page)
            paged.push_back(&d);
        if ((!d.layer->page || shared) &&
            !WritePng(root / SplitImagePath(file, folder), *d.pixels, error))
            return false;
    }
    // The END record with zero coordinates terminates the list.
    coords += "END, 0, 0\n";
    if (!WriteWholeFile(root / (folder + "coords.txt"), coords, error))
        return false;
    // A texture page is written only when at least one layer is marked page.
    return paged.empty() || WriteTexturePage(paged, folder, root, error);
}

// Centres are turned into top-left corners, with integer halving. For example, width 101 at cx 512
// gives a left edge of 462.
bool WriteLayered(const std::string& level, const std::vector<DrawnLayer>& drawn,
                  const std::filesystem::path& root, std::string* error)
{
    std::vector<PsdLayer> layers;
    for (const DrawnLayer& d : drawn)
        layers.push_back({d.layer->name, d.layer->cx - d.layer->width / 2,
                          d.layer->cy - d.layer->height / 2, d.pixels.get()});
    std::vector<uint8_t> bytes;
    // "levels/a/a.txt" becomes "levels/a/a.psd". With no dot, rfind returns npos, the whole path
    // is kept and ".psd" is appended.
    const std::string path = level.substr(0, level.rfind('.')) + ".psd";
    return EncodePsd(kSceneWidth, kSceneHeight, layers, &bytes, error) &&
           WriteWholeFile(root / path, bytes, error);
}

} // namespace

// Blank lines are skipped, and a repeated "level" or "twin" line overrides the earlier one. Any
// other line is a layer. On failure, scene may be partly filled.
bool ParseSceneDescription(const std::string& source, const std::string& text,
                           SceneDescription* scene, std::string* error)
{
    scene->source = source;
    int lineNumber = 0;
    for (const std::string& line : SplitLines(text))
    {
        ++lineNumber;
        const std::vector<std::string> w = SplitWords(line);
        const std::string where = source + ":" + std::to_string(lineNumber) + ": ";
        if (w.empty())
            continue;
        if (w[0] == "level")
        {
            if (w.size() != 3 || (w[2] != "split" && w[2] != "psd"))
            {
                *error = where + "\"level\" takes a settings path and split or psd";
                return false;
            }
            scene->level = w[1];
            scene->form = w[2];
            continue;
        }
        if (w[0] == "twin")
        {
            if (w.size() != 2)
            {
                *error = where + "\"twin\" takes a settings path";
                return false;
            }
            scene->twin = w[1];
            continue;
        }
        SceneLayer layer;
        // Example: "Background1 rect blue 1024 768 512 384" has 7 words, and appending "page"
        // makes it 8.
        if ((w.size() != 7 && w.size() != 8) || (w.size() == 8 && w[7] != "page") ||
            !ToInt(w[3], &layer.width) || !ToInt(w[4], &layer.height) || !ToInt(w[5], &layer.cx) ||
            !ToInt(w[6], &layer.cy) || layer.width < 1 || layer.height < 1)
        {
            *error = where + "a layer reads: name shape colours width height cx cy [page]";
            return false;
        }
        layer.name = w[0];
        layer.shape = w[1];
        layer.colours = w[2];
        layer.page = w.size() == 8;
        scene->layers.push_back(layer);
    }
    if (scene->level.empty())
    {
        *error = source + ": no \"level\" line";
        return false;
    }
    // twin is optional, so an empty twin is skipped.
    for (const std::string& path : {scene->level, scene->twin})
        if (!path.empty() && !IsTreePath(path))
        {
            *error = source + ": \"" + path + "\" is no path inside the tree";
            return false;
        }
    // Layer names become file names, so a slash, "." or ".." would write outside the split folder.
    for (const SceneLayer& layer : scene->layers)
        if (layer.name.find('/') != std::string::npos || layer.name == "." || layer.name == "..")
        {
            *error = source + ": layer " + layer.name + " is no file name";
            return false;
        }
    return true;
}

// "levels/a/a.txt" gives "levels/a/split/", and a path without a slash gives "split/".
std::string SplitFolderOf(const std::string& levelPath)
{
    const size_t slash = levelPath.rfind('/');
    return (slash == std::string::npos ? std::string() : levelPath.substr(0, slash + 1)) + "split/";
}

// "CMN-tree-m2.png" loses "CMN-" and its mark and becomes "common/tree.png". The split folder is
// ignored here, so every level shares that one file.
std::string SplitImagePath(const std::string& fileName, const std::string& splitFolder)
{
    const size_t shared = fileName.find("CMN-");
    if (shared == std::string::npos)
        return splitFolder + fileName;
    std::string name = fileName;
    name.erase(shared, 4);
    return "common/" + StripMaskMark(name);
}

bool WriteScene(const SceneDescription& scene, const std::filesystem::path& root,
                std::string* error)
{
    std::vector<DrawnLayer> drawn;
    if (!DrawLayers(scene, &drawn, error))
        return false;
    // Any form other than "split" goes to the layered writer; the parser admits only split or psd.
    bool ok = scene.form == "split" ? WriteSplit(scene.level, drawn, root, error)
                                    : WriteLayered(scene.level, drawn, root, error);
    // The twin is written only after the main form succeeds, and always in the split form.
    if (ok && !scene.twin.empty())
        ok = WriteSplit(scene.twin, drawn, root, error);
    // Adds the source prefix only when the message does not already start with it.
    if (!ok && error->rfind(scene.source, 0) != 0)
        *error = scene.source + ": " + *error;
    return ok;
}

} // namespace democontent
