#pragma once

// The rules a written asset tree must keep so that the game's readers take it as meant. Each
// broken rule gives one message that names the file and the rule.

#include <filesystem>
#include <string>
#include <vector>

namespace democontent
{

// Layouts are read through the game's own layout tokeniser (LayoutTree.h).
std::vector<std::string> CheckTree(const std::filesystem::path& root);

// The layouts the game's menus and screens are built from, and the windows each looks up.
struct MenuLayout
{
    const char* path;
    const char* type;                  // empty: any window
    const char* name;                  // empty: the layout chooses
    std::vector<const char*> controls; // windows the menu looks up and needs
    bool namedByContent = false; // a level setting names the layout; the game opens no fixed path
};

const std::vector<MenuLayout>& MenuLayouts();

} // namespace democontent
