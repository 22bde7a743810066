/*
 * Turns COLLADA element text and attributes into values. A null element and missing text both read
 * as "". Integers are clamped to the int32 range. The list readers split on any white space and
 * stop at the requested count. Matrices are read as sixteen numbers row by row, then their
 * translation is scaled.
 */
#include "core/model3d/collada/DaeText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace TS50
{

namespace
{

bool IsSpace(char c)
{
    // The cast to unsigned char keeps std::isspace defined for bytes above 127.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Calls take(word) for each white-space separated word until it returns false or the text ends.
template <class Take> void ForEachWord(const char* text, Take take)
{
    // Null text is walked as an empty string, so no word is taken.
    const char* at = text ? text : "";
    for (;;)
    {
        while (*at && IsSpace(*at))
            ++at;
        if (!*at)
            return;
        const char* end = at;
        while (*end && !IsSpace(*end))
            ++end;
        // The view is not null-terminated, so a callback that parses it must copy it first.
        if (!take(std::string_view(at, static_cast<size_t>(end - at))))
            return;
        at = end;
    }
}

// The count a list is cut to: a negative count reads nothing.
size_t Limit(int32_t count)
{
    // A count of 0 or less gives a limit of 0, so the readers return nothing.
    return count > 0 ? static_cast<size_t>(count) : 0;
}

} // namespace

const char* DaeAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    // Returning "" rather than null lets callers pass the result straight to the parsers.
    return value ? value : "";
}

const char* DaeText(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

int32_t DaeReadInt(const char* text)
{
    // strtoll stops at the first non-digit: "12abc" reads 12 and "abc" reads 0. The clamp turns
    // "3000000000" into 2147483647.
    const long long value = std::strtoll(text ? text : "", nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

int32_t DaeIntAttribute(const TiXmlElement* element, const char* name)
{
    return DaeReadInt(DaeAttribute(element, name));
}

TString DaeReference(const char* text)
{
    if (!text || !*text)
        return TString();
    // A multi-byte first character loses its first byte only, as the reference rule has it.
    return TString(text + 1, static_cast<int>(std::string_view(text + 1).size()));
}

std::vector<float> DaeReadFloats(const char* text, int32_t count, float scale)
{
    std::vector<float> values;
    const size_t limit = Limit(count);
    ForEachWord(text,
                [&](std::string_view word)
                {
                    // Checked before the push, so at most limit values are stored; returning false
                    // stops the scan of the rest of the text.
                    if (values.size() == limit)
                        return false;
                    const std::string number(word);
                    // atof reads a non-number as 0. With scale 0.01, "1 2" gives 0.01 and 0.02.
                    values.push_back(static_cast<float>(std::atof(number.c_str())) * scale);
                    return true;
                });
    return values;
}

std::vector<int32_t> DaeReadInts(const char* text, int32_t count)
{
    std::vector<int32_t> values;
    const size_t limit = Limit(count);
    ForEachWord(text,
                [&](std::string_view word)
                {
                    if (values.size() == limit)
                        return false;
                    values.push_back(DaeReadInt(std::string(word).c_str()));
                    return true;
                });
    return values;
}

bool DaeReadNames(const char* text, int32_t count, std::vector<TString>* names)
{
    names->clear();
    const size_t limit = Limit(count);
    ForEachWord(text,
                [&](std::string_view word)
                {
                    if (names->size() == limit)
                        return false;
                    names->emplace_back(word.data(), static_cast<int>(word.size()));
                    return true;
                });
    // True only when count words were read. With count 3 and text "a b" the result is false and
    // the two names stay; with count 0 it is true and there are no names.
    return names->size() == limit;
}

TMat4 DaeReadMatrix(const char* text, float unitScale)
{
    // Read at scale 1 so the rotation part is untouched; only the translation gets the unit scale
    // below.
    std::vector<float> v = DaeReadFloats(text, 16, 1.0f);
    // Padding to sixteen makes short text give zeros for the missing trailing elements.
    v.resize(16, 0.0f);
    TMat4 m(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13],
            v[14], v[15]);
    DaeScaleTranslation(m, unitScale);
    return m;
}

float& DaeMatrixAt(TMat4& m, int row, int column)
{
    TVec4& r = m.m[row];
    // Column 3, and any value past 2, selects w.
    return column == 0 ? r.x : column == 1 ? r.y : column == 2 ? r.z : r.w;
}

void DaeScaleTranslation(TMat4& m, float unitScale)
{
    // Rows 0 to 2 of column 3 are scaled; for example, a translation of 100 with unitScale 0.01
    // becomes 1. Row 3 keeps its values.
    for (int r = 0; r < 3; ++r)
        DaeMatrixAt(m, r, 3) *= unitScale;
}

} // namespace TS50
