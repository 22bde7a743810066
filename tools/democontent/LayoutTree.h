#pragma once

// A layout file read by the game's own tokeniser (includes, styles, the cursor's rules for
// keys and values) and built into a plain tree the way the window manager builds windows: the
// first known type word is the top window, a type word inside a block starts a child, every
// other token is an attribute. No window, device or scene is made, so the generator can check
// the layouts of a tree it has just written.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace democontent
{

struct LayoutWindow
{
    std::string type;
    std::map<std::string, std::string> attributes;
    std::vector<LayoutWindow> children;
};

// While it lives, the game's file layer reads "assets/..." from root (the index it replaces
// comes back afterwards), so that layouts and their includes are read as the game reads them.
class TreeAsAssets
{
public:
    explicit TreeAsAssets(const std::filesystem::path& root);
    ~TreeAsAssets();
    TreeAsAssets(const TreeAsAssets&) = delete;
    TreeAsAssets& operator=(const TreeAsAssets&) = delete;

private:
    struct SavedIndex;
    SavedIndex* mSaved;
};

// The word names a GUI element, a framework menu or one of the game's own screens.
bool IsKnownTypeWord(const std::string& word);

// Reads the layout at path (a name inside the tree, read through a live TreeAsAssets) into
// *top. Problems (missing includes, unknown words, undefined styles, no window) are appended
// as "path: rule" messages; false when no window could be built.
bool ReadLayout(const std::string& path, LayoutWindow* top, std::vector<std::string>* problems);

// Depth first, the window and its descendants.
void ForEachWindow(const LayoutWindow& window,
                   const std::function<void(const LayoutWindow&)>& visit);

} // namespace democontent
