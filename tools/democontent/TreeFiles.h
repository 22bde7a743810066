#pragma once

// File helpers of the generator: whole-file reads and writes below a root folder, and the
// word splitting of the line-based source descriptions in content/.

#include <filesystem>
#include <string>
#include <vector>

namespace democontent
{

bool ReadWholeFile(const std::filesystem::path& path, std::string* bytes);
// Creates the folders on the way; false with a message in *error when the file cannot be
// written.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes,
                    std::string* error);
bool WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                    std::string* error);

// A path that stays inside the tree: relative, without "." or ".." steps or empty steps.
bool IsTreePath(const std::string& path);

// The regular files below root, as paths relative to it with "/" separators, sorted, so that
// every walk over a tree runs in the same order.
std::vector<std::string> ListFiles(const std::filesystem::path& root);

// One line of a description file split at blanks and tabs. Blank lines and lines whose first
// word starts with "#" give no words.
std::vector<std::string> SplitWords(const std::string& line);

// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

} // namespace democontent
