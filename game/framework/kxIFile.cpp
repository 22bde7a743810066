/*
 * Reads a whole file into an owned vector of lines and hands them out one at a time through a
 * cursor that each ReadLines resets.
 */
#include "game/framework/kxIFile.h"

#include <fstream>
#include <string>

namespace TS50
{

kxIFile::~kxIFile() = default;

void kxIFile::ReadLines(TString path)
{
    mLines = std::make_unique<std::vector<TString>>();
    mLineCursor = 0;
    // Binary mode keeps any "\r" at the end of a CRLF file's lines, since only "\n" splits them.
    std::ifstream in(path.CStr(), std::ios::binary);
    std::string line;
    while (std::getline(in, line, '\n'))
        mLines->emplace_back(line.c_str());
}

bool kxIFile::NextLine(TString* line)
{
    if (!mLines || mLineCursor >= mLines->size())
        return false;
    *line = (*mLines)[mLineCursor++];
    return true;
}

} // namespace TS50
