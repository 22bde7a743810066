/*
 * Parses the words of a picture and paints them onto a Canvas. DrawOperations cuts the words at
 * each "|" and hands each operation to DrawOne, which picks the Canvas call by the operation word
 * and uses ReadArguments to check the word count and turn the rest into numbers and a colour.
 * DrawLayerShape builds such a word list itself, one shape centred in and filling the canvas, and
 * runs it through the same path. A failure stops drawing at once with a message in *error, leaving
 * the operations before it already painted.
 */
#include "tools/democontent/Pictures.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace democontent
{

namespace
{

// True only when the whole text is a number: an empty text fails, and so does "1.5x", whose parse
// stops before the end.
bool ToNumber(const std::string& text, double* value)
{
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0;
}

// Reads `count` numbers and then one colour after the operation word at words[at].
bool ReadArguments(const std::vector<std::string>& words, size_t at, size_t end, int count,
                   double* numbers, Rgba* colour, std::string* error)
{
    // The words run from the operation to just before end: the operation, count numbers and, when
    // a colour is wanted, one colour last, so rect takes 1 + 4 + 1 = 6 words.
    if (end - at != size_t(count) + (colour ? 2 : 1))
    {
        *error = "\"" + words[at] + "\" takes " + std::to_string(count) + " numbers" +
                 (colour ? " and a colour" : "");
        return false;
    }
    for (int i = 0; i < count; ++i)
        if (!ToNumber(words[at + 1 + size_t(i)], &numbers[i]))
        {
            *error = "\"" + words[at + 1 + size_t(i)] + "\" is no number";
            return false;
        }
    if (colour && !ParseColour(words[end - 1], colour))
    {
        *error = "\"" + words[end - 1] + "\" is no colour (#rrggbb or #rrggbbaa)";
        return false;
    }
    return true;
}

bool DrawOne(const std::vector<std::string>& words, size_t at, size_t end, Canvas* canvas,
             std::string* error)
{
    const std::string& op = words[at];
    double n[6] = {};
    Rgba c, c2;
    if (op == "fill")
    {
        if (!ReadArguments(words, at, end, 0, n, &c, error))
            return false;
        canvas->Fill(c);
        return true;
    }
    if (op == "vgradient" || op == "hgradient")
    {
        // Checked here rather than through ReadArguments, which reads numbers before a single
        // colour; a gradient is exactly its word and two colours.
        if (end - at != 3 || !ParseColour(words[at + 1], &c) || !ParseColour(words[at + 2], &c2))
        {
            *error = "\"" + op + "\" takes two colours";
            return false;
        }
        if (op == "vgradient")
            canvas->VerticalGradient(c, c2);
        else
            canvas->HorizontalGradient(c, c2);
        return true;
    }
    if (op == "shade")
    {
        if (!ReadArguments(words, at, end, 1, n, nullptr, error))
            return false;
        canvas->Shade(n[0]);
        return true;
    }
    using Shape4 = void (Canvas::*)(double, double, double, double, Rgba, double);
    // Built once; the four shapes share one signature, so one lookup and one argument check serve
    // them all. Each is passed the same last argument, 2.
    static const std::map<std::string, Shape4> kShapes = {{"rect", &Canvas::Rect},
                                                          {"ellipse", &Canvas::Ellipse},
                                                          {"diamond", &Canvas::Diamond},
                                                          {"triangle", &Canvas::Triangle}};
    if (const auto shape = kShapes.find(op); shape != kShapes.end())
    {
        if (!ReadArguments(words, at, end, 4, n, &c, error))
            return false;
        (canvas->*shape->second)(n[0], n[1], n[2], n[3], c, 2);
        return true;
    }
    if (op == "ring" || op == "cross" || op == "gear")
    {
        if (!ReadArguments(words, at, end, 5, n, &c, error))
            return false;
        // Gear's fifth number is cut to a whole count of teeth, so 7.9 draws 7.
        if (op == "ring")
            canvas->Ring(n[0], n[1], n[2], n[3], n[4], c);
        else if (op == "cross")
            canvas->Cross(n[0], n[1], n[2], n[3], n[4], c);
        else
            canvas->Gear(n[0], n[1], n[2], n[3], int(n[4]), c);
        return true;
    }
    *error = "unknown drawing operation \"" + op + "\"";
    return false;
}

} // namespace

bool DrawOperations(const std::vector<std::string>& words, size_t first, Canvas* canvas,
                    std::string* error)
{
    size_t at = first;
    while (at < words.size())
    {
        size_t end = at;
        while (end < words.size() && words[end] != "|")
            ++end;
        // A leading "|" or two in a row gives an empty operation; a trailing "|" does not, as at
        // then lands on words.size() and the loop ends.
        if (end == at)
        {
            *error = "an empty drawing operation";
            return false;
        }
        if (!DrawOne(words, at, end, canvas, error))
            return false;
        at = end + 1;
    }
    return true;
}

bool DrawLayerShape(const std::string& shape, const std::string& colours, Canvas* canvas,
                    std::string* error)
{
    const double w = canvas->Width(), h = canvas->Height();
    std::vector<std::string> words;
    if (shape == "gradient")
    {
        const size_t slash = colours.find('/');
        if (slash == std::string::npos)
        {
            *error = "a gradient layer takes two colours \"#top/#bottom\"";
            return false;
        }
        words = {"vgradient", colours.substr(0, slash), colours.substr(slash + 1)};
        return DrawOperations(words, 0, canvas, error);
    }
    // Centre and size go in as text and are read back by ToNumber: a 120 x 60 canvas gives the
    // centre 60, 30 and the size 120, 60.
    words = {shape, std::to_string(w / 2), std::to_string(h / 2), std::to_string(w),
             std::to_string(h)};
    // A sixth of the shorter side, never under 4: 120 x 60 gives 10, and 18 x 30 gives 3 and so 4.
    // A gear always gets 10 teeth.
    if (shape == "ring" || shape == "cross")
        words.push_back(std::to_string(std::max(4.0, std::min(w, h) / 6)));
    else if (shape == "gear")
        words.push_back("10");
    words.push_back(colours);
    if (!DrawOperations(words, 0, canvas, error))
        return false;
    // Only the shapes are shaded; a gradient layer has already returned without it.
    canvas->Shade(0.25);
    return true;
}

} // namespace democontent
