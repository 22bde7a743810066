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
// The tree is written into a fresh folder beside the destination and checked with the options'
// check, if any; only a tree that passes replaces the destination. The build's generator runs
// without one, so that it needs none of the game's code: the rule checker (RuleChecker.h, which
// reads layouts with the game's tokeniser) runs over the built tree as a test.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace democontent
{

struct BuildOptions
{
    std::filesystem::path content;       // the content/ folder
    std::filesystem::path destination;   // the "assets" folder to write
    std::filesystem::path fontConverter; // the mvecfont program
    std::filesystem::path fontFolder;    // where the TrueType fonts are
    // The rules a written tree must keep: the messages of the broken ones (CheckTree).
    std::function<std::vector<std::string>(const std::filesystem::path&)> check;
};

// False with the messages (one per broken rule or failed step) in *errors.
bool BuildTree(const BuildOptions& options, std::vector<std::string>* errors);

} // namespace democontent
