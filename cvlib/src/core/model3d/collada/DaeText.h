#pragma once

// Reading the values that a COLLADA document writes as element text and attributes: number and
// name lists, matrices, integer attributes and references to other elements.

#include "core/platform/TMat4.h"
#include "core/platform/TString.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

namespace TS50
{

// The attribute's text, "" when absent or the element is null.
const char* DaeAttribute(const TiXmlElement* element, const char* name);
// The element's text, "" when it has none or the element is null.
const char* DaeText(const TiXmlElement* element);
// An integer attribute as atoi reads it, clamped to the int32 range; 0 when absent.
int32_t DaeIntAttribute(const TiXmlElement* element, const char* name);
// Reads an int32 as atoi reads it, clamped to the int32 range instead of overflowing.
int32_t DaeReadInt(const char* text);
// The id a reference names: the text without its first character (the '#' of "#id"), whatever
// that character is.
TString DaeReference(const char* text);

// The array readers take every run of white space as a separator, line breaks and tabs
// included. Only the values the text holds are stored (cut to count): a value past them reads
// as 0 or as an empty name through the accessor, so a count larger than the text stands for
// needs no memory of its own.

// Up to count numbers, each multiplied by scale.
std::vector<float> DaeReadFloats(const char* text, int32_t count, float scale);
// Up to count integers; a word that is no number reads 0.
std::vector<int32_t> DaeReadInts(const char* text, int32_t count);
// Up to count words. False when the text holds fewer than count words; the words read stay.
bool DaeReadNames(const char* text, int32_t count, std::vector<TString>* names);

// Sixteen numbers in document order: row r holds numbers 4r to 4r + 3, so the translation is
// the fourth column, which the unit scale multiplies. Missing numbers read as 0.
TMat4 DaeReadMatrix(const char* text, float unitScale);

// Element [row][column] of a matrix, as COLLADA numbers them.
float& DaeMatrixAt(TMat4& m, int row, int column);
// Multiplies the translation (the fourth column) by the unit scale.
void DaeScaleTranslation(TMat4& m, float unitScale);

} // namespace TS50
