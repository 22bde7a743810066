// Writes the demo game's asset tree.
//
// Usage: democontent <content folder> <assets folder> <mvecfont program> <TrueType folder>
//
// Nothing is written when a source cannot be turned into its files: every fault is printed, one
// line each, and the program exits with 1. The rules the written tree keeps for the game's
// readers are checked by the tests (RuleChecker.h), so this program needs none of the game.

#include "tools/democontent/TreeBuilder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: democontent <content folder> <assets folder> "
                             "<mvecfont program> <TrueType folder>\n");
        return 2;
    }
    democontent::BuildOptions options;
    options.content = argv[1];
    options.destination = argv[2];
    options.fontConverter = argv[3];
    options.fontFolder = argv[4];
    std::vector<std::string> errors;
    if (!democontent::BuildTree(options, &errors))
    {
        for (const std::string& error : errors)
            std::fprintf(stderr, "democontent: %s\n", error.c_str());
        std::fprintf(stderr, "democontent: the tree was not written\n");
        return 1;
    }
    return 0;
}
