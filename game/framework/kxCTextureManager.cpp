/*
 * Keeps textures by name in two stores. mPreloaded holds textures made ahead of time by Preload.
 * mLoaded holds textures made on demand by GetTexture and the pieces cut from texture pages.
 * GetTexture first picks a language-specific file when one exists, then looks in mLoaded, then in
 * mPreloaded, and otherwise makes the texture and caches it. LoadSubTextures reads a page file in
 * which the first line names an image and each later line names a piece with x, y, width and
 * height; each piece becomes a sub-texture of that image, stored under its own name.
 */
#include "game/framework/kxCTextureManager.h"

#include "core/platform/Log.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

#include <cctype>
#include <charconv>

namespace TS50
{

kxCTextureManager* gTextureManager = nullptr;

namespace
{

bool IsNameChar(unsigned char c)
{
    return std::isalnum(c) || c == ' ' || c == '/' || c == '_' || c == '\'' || c == '&' ||
           c == '-' || c == '+';
}

bool IsExtensionChar(unsigned char c)
{
    return std::isalnum(c) || c == '.';
}

// The decimal number at the start of field (a sign, then digits; a trailing carriage return
// or anything else after the digits is ignored, no digits give 0). False when it does not fit
// an int.
bool ReadNumber(std::string_view field, int& out)
{
    size_t at = 0;
    // std::from_chars accepts a leading '-' but not '+', so a '+' is skipped first. For example,
    // "+12" reads as 12.
    if (at < field.size() && field[at] == '+')
        ++at;
    const char* first = field.data() + at;
    const char* last = field.data() + field.size();
    const auto [end, error] = std::from_chars(first, last, out);
    // A field with no digits, such as "abc", ends with end equal to first and reads as 0 with
    // true. "12\r" reads as 12.
    if (error == std::errc::result_out_of_range)
        return false;
    if (end == first)
        out = 0;
    return true;
}

// The text of line up to the next blank (or the whole rest); pos moves past the blank.
std::string_view NextField(std::string_view line, size_t& pos)
{
    const size_t blank = line.find(' ', pos);
    const std::string_view field =
        line.substr(pos, blank == std::string_view::npos ? std::string_view::npos : blank - pos);
    // With no blank left, pos goes to the end of the line, so every later field comes back empty.
    pos = blank == std::string_view::npos ? line.size() : blank + 1;
    return field;
}

bool IsBlankLine(std::string_view line)
{
    for (const char c : line)
        if (c != ' ' && c != '\r' && c != '\t')
            return false;
    return true;
}

} // namespace

std::string kxCTextureManager::ReadSubTextureName(std::string_view text, size_t& pos)
{
    const size_t start = pos;
    // Name characters include the space and the digits. So "rock wall.png 10 20 30 40" stops at
    // the extension and yields "rock wall.png", while "rock 10 20 30 40" swallows the whole line.
    while (pos < text.size() && IsNameChar(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos < text.size() && text[pos] == '.')
    {
        ++pos;
        while (pos < text.size() && IsExtensionChar(static_cast<unsigned char>(text[pos])))
            ++pos;
    }
    std::string name(text.substr(start, pos - start));
    // One blank after the name is consumed so that the next field read is x.
    if (pos < text.size() && text[pos] == ' ')
        ++pos;
    return name;
}

bool kxCTextureManager::ParsePage(std::string_view text, Page& out)
{
    // Reset first, so a page that fails holds no image and no records.
    out = Page();
    size_t lineEnd = text.find('\n');
    std::string_view first = text.substr(0, lineEnd);
    // Only a carriage return is cut: a file with bare line feeds keeps its whole image name.
    if (!first.empty() && first.back() == '\r')
        first.remove_suffix(1);
    if (first.empty())
        return false;
    out.image = std::string(first);

    int lineNumber = 1;
    // The loop stops when the last line feed is the final character, so a trailing newline adds no
    // extra line.
    while (lineEnd != std::string_view::npos && lineEnd + 1 < text.size())
    {
        const size_t start = lineEnd + 1;
        lineEnd = text.find('\n', start);
        const std::string_view line = text.substr(
            start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
        // Blank lines are counted too, so the logged number matches the line in the file.
        ++lineNumber;
        if (IsBlankLine(line))
            continue;
        size_t pos = 0;
        PageRecord record;
        record.name = ReadSubTextureName(line, pos);
        const std::string_view x = NextField(line, pos);
        const std::string_view y = NextField(line, pos);
        const std::string_view width = NextField(line, pos);
        // Height takes the rest of the line, including any carriage return, which ReadNumber
        // ignores.
        const std::string_view height = line.substr(pos);
        // A record needs its four numbers on its own line; a name without extension has
        // taken them, and reading on into the next line would misplace every later piece.
        const bool complete = !record.name.empty() && !height.empty();
        if (!complete || !ReadNumber(x, record.x) || !ReadNumber(y, record.y) ||
            !ReadNumber(width, record.width) || !ReadNumber(height, record.height))
        {
            DebugLog(TString::Format("Texture page: line %d is not a piece (name, x, y, width, "
                                     "height); skipped",
                                     lineNumber));
            continue;
        }
        out.records.push_back(std::move(record));
    }
    return true;
}

void kxCTextureManager::Preload(const TString& name)
{
    // Preloading the same name again keeps the first texture.
    if (mPreloaded.count(name))
        return;
    mPreloaded.emplace(name, kxCTextureCV::Create(name));
}

kxCTexturePtr kxCTextureManager::GetTexture(const TString& name)
{
    TString key = name;
    TString language;
    if (gStringTable && gStringTable->GetLanguage(language))
    {
        // The language is inserted before the last dot: "title.png" with language "de" becomes
        // "titlede.png". A name without a dot is never localised.
        const int dot = name.FindChar('.', kSearchBackward);
        if (dot >= 0)
        {
            const TString localised = name.Substring(0, dot) + language + name.Substring(dot);
            // The localised name is used only when that file exists; otherwise the plain name is
            // the key.
            if (kxCFileCV::Exists(localised, false))
                key = localised;
        }
    }
    // mLoaded is searched first, so a page piece wins over a preloaded texture of the same name.
    if (auto found = mLoaded.find(key); found != mLoaded.end())
        return found->second;
    if (auto found = mPreloaded.find(key); found != mPreloaded.end())
        return found->second;
    kxCTexturePtr texture = kxCTextureCV::Create(key);
    // The cache key is the name actually used, which may be the localised one.
    mLoaded.emplace(key, texture);
    return texture;
}

bool kxCTextureManager::LoadSubTextures(const TString& coordsFile)
{
    kxCFileCV file;
    if (!file.Open(coordsFile, "rb"))
    {
        DebugLog(TString::Format("Texture page %s could not be opened", coordsFile.CStr()));
        return false;
    }
    const TString text = file.ReadAll();
    file.Close();
    Page page;
    // ParsePage fails only when the first line is empty; bad piece lines are skipped, not fatal.
    if (!ParsePage(std::string_view(text.CStr(), size_t(text.ByteLength())), page))
    {
        DebugLog(TString::Format("Texture page %s names no image", coordsFile.CStr()));
        return false;
    }
    // The page image is made for this call and is not itself put in mLoaded.
    const kxCTexturePtr image = kxCTextureCV::Create(TString(page.image.c_str()));
    // emplace leaves an existing entry in place, so a name already loaded keeps its first texture
    // and the duplicate piece is dropped.
    for (const PageRecord& record : page.records)
        mLoaded.emplace(
            TString(record.name.c_str()),
            kxCTextureCV::Create(image, record.x, record.y, record.width, record.height));
    return true;
}

} // namespace TS50
