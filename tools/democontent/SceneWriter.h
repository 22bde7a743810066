#pragma once

// Writes the scenes of content/scenes/*.txt. A scene description reads:
//   level levels/<name>/<name>.txt split|psd    the level whose scene this is, and its form
//   twin levels/<other>/<other>.txt             optional: the same layers once more, split
//   <layer name> <shape> <colours> <w> <h> <cx> <cy> [page]
// Layers are listed bottom first; each "Background..." layer opens the next scene of the level.
// The split form writes "split/coords.txt" and one PNG per layer beside the level's settings;
// layers marked "page" go into the texture page "split/texturePage0.png" (with its index
// "texturePage0.txt") instead of files of their own. Layers named "CMN-..." are shared pictures
// under "common/". The layered form writes "<name>.psd".

#include <filesystem>
#include <string>
#include <vector>

namespace democontent
{

struct SceneLayer
{
    std::string name;
    std::string shape;
    std::string colours;
    int width = 0, height = 0, cx = 0, cy = 0;
    bool page = false;
};

struct SceneDescription
{
    std::string source; // the description's file name, for messages
    std::string level;
    std::string form;
    std::string twin;
    std::vector<SceneLayer> layers;
};

bool ParseSceneDescription(const std::string& source, const std::string& text,
                           SceneDescription* scene, std::string* error);

// The split folder of a level's settings path: its folder followed by "split/".
std::string SplitFolderOf(const std::string& levelPath);

// The asset path of a split image as the scene loader asks for it: the split folder and the
// file, or for "CMN-" layers "common/" and the file without "CMN-" and its "-m<digit>" mark.
std::string SplitImagePath(const std::string& fileName, const std::string& splitFolder);

// Writes the scene into the tree at root; false with a message naming the description.
bool WriteScene(const SceneDescription& scene, const std::filesystem::path& root,
                std::string* error);

} // namespace democontent
