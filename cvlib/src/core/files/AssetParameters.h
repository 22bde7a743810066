#pragma once

// Asset names: a file name, then optionally "?" and parameter tokens separated by "," or "?"
// (flags such as "noqueue" or pairs such as "group=1"), then optionally an item part from "<"
// that names an item inside a container file. These helpers treat the tokens as a set:
// duplicates vanish and a rebuilt name lists them in TString order.

#include "core/platform/TString.h"

#include <set>

namespace TS50
{

// The name before its first "?" (the whole name without one).
TString StripAssetParameters(TString name);
// Inserts every token after the first "?" (empty pieces between two separators too).
void ParseAssetParameters(TString name, std::set<TString>& out);
// "" for no tokens, else "?" and the tokens joined with ",".
TString BuildAssetParameters(const std::set<TString>& tokens);
// The name with the comma-separated tokens of params added to (or removed from) its own.
TString AddAssetParameters(TString name, TString params);
TString RemoveAssetParameters(TString name, TString params);

} // namespace TS50
