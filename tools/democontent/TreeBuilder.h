#pragma once

// Writes the demo game's asset tree from the sources in content/:
//   assets/      text files copied as they are (settings, layouts, key = value files, scripts,
//                animation files)
//   strings.txt  "label text..." lines, written as the spreadsheet rows of "strings.xml"
//   credits.txt  the credits screen's lines, written as "credits/credits.txt" with CR LF ends
//   images.txt   "<path> <width> <height> <drawing>" lines (Pictures.h); ".jpg" paths are JPEG
//   sounds.txt   tones (ToneWriter.h)
//   fonts.txt    "<path.mvec> <TrueType file>" lines, converted by the font converter
//   scenes/      one description per level scene (SceneWriter.h)
//   movies.txt   "<path.ogv> <seconds> <colour>..." lines: Ogg Theora clips of coloured frames
// The tree is written into a fresh folder beside the destination and checked (RuleChecker.h);
// only a tree that keeps every rule replaces the destination.

#include <filesystem>
#include <string>
#include <vector>

namespace democontent
{

struct BuildOptions
{
    std::filesystem::path content;     // the content/ folder
    std::filesystem::path destination; // the "assets" folder to write
    std::filesystem::path fontConverter; // the mvecfont program
    std::filesystem::path fontFolder;    // where the TrueType fonts are
};

// False with the messages (one per broken rule or failed step) in *errors.
bool BuildTree(const BuildOptions& options, std::vector<std::string>* errors);

} // namespace democontent
