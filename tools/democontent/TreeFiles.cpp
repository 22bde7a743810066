/*
 * Whole-file byte reads and writes, plus the text splitting and path rules the generator's writers
 * share. Files move as raw binary bytes; SplitLines then SplitWords turn a description file into
 * words, while IsTreePath and ListFiles keep written paths inside the tree and walks in a fixed
 * order.
 */
#include "tools/democontent/TreeFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace democontent
{

bool ReadWholeFile(const std::filesystem::path& path, std::string* bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    *bytes = text.str();
    return true;
}

bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes, std::string* error)
{
    std::error_code code;
    // A folder error is ignored here; it surfaces as the stream failing, which the check below
    // reports.
    std::filesystem::create_directories(path.parent_path(), code);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    // Checked after close, so a failed open, short write or failed flush all fail.
    if (!file)
    {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                    std::string* error)
{
    return WriteWholeFile(path, std::string(bytes.begin(), bytes.end()), error);
}

bool IsTreePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos)
        return false;
    size_t start = 0;
    // <= lets the loop see the step after a trailing slash, so "a/" fails on its empty step, as
    // does "a//b".
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string step = path.substr(start, end - start);
        if (step.empty() || step == "." || step == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::vector<std::string> ListFiles(const std::filesystem::path& root)
{
    std::vector<std::string> files;
    std::error_code code;
    for (auto it = std::filesystem::recursive_directory_iterator(root, code);
         !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code))
        if (it->is_regular_file())
            files.push_back(std::filesystem::relative(it->path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    // Only the first word is tested: a later "#" stays data.
    if (!words.empty() && words.front()[0] == '#')
        words.clear();
    return words;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A final newline adds no empty last line, and empty text gives no lines.
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops one CR so CR LF files split like LF files.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace democontent
