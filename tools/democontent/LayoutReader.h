#pragma once

// Reads layout files the way the game's window manager does (tokens, "include",
// "styleDefine"/"styleUse", one window tree from the first known type word), so that the
// generator can refuse layouts the game would misread.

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

// The type words the game's factories know: the ten GUI elements and the menu classes.
bool IsKnownTypeWord(const std::string& word);

// Reads root/path into *top. Problems (unknown words, missing includes or styles, no window)
// are appended as messages; false when no window could be built.
bool ReadLayout(const std::filesystem::path& root, const std::string& path, LayoutWindow* top,
                std::vector<std::string>* problems);

// The same for a layout given as text; `path` names it in messages.
bool ReadLayoutText(const std::filesystem::path& root, const std::string& path,
                    const std::string& text, LayoutWindow* top, std::vector<std::string>* problems);

// Depth first, the window and its descendants.
void ForEachWindow(const LayoutWindow& window, const std::function<void(const LayoutWindow&)>& visit);

} // namespace democontent
