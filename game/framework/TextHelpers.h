#pragma once

// Small text helpers shared by the game's loaders and save readers, and the type ids of the
// game's classes.

#include "core/platform/TFormatState.h" // IntToString: the engine's "%d" text of an int
#include "core/platform/TString.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace TS50
{

// The type id of a class or element type name: djb2 over the bytes taken as signed values
// (start 5381, h = h * 33 + c, unsigned 32-bit).
uint32_t HashString(std::string_view name);

// The number at the start of text as TString::ToFloat reads it; 0 for no number.
double ParseDouble(const char* text);
TString MakeString(const char* text);

// Takes the text before the first delimiter off the front of stream, the delimiter with it.
// A stream without the delimiter is taken whole (and left empty), so a reader looping until its
// stream is empty always ends.
TString ReadToken(const TString& delimiter, TString& stream);
// The character index of the first occurrence of part in text, case-sensitive; -1 for none.
int FindSubstring(const TString& text, const TString& part);
int FindSubstring(const TString& text, const char* part);
void ReplaceAll(TString& text, const TString& from, const TString& to);

std::string IntToStdString(int value);
std::string UIntToStdString(unsigned value);
// The decimal number at the start of text (white space skipped); 0 when there is none.
int StdStringToInt(const char* text);

} // namespace TS50
