#pragma once

// The rules a written asset tree must keep so that the game's readers take it as meant. Each
// broken rule gives one message that names the file and the rule.

#include <filesystem>
#include <string>
#include <vector>

namespace democontent
{

std::vector<std::string> CheckTree(const std::filesystem::path& root);

} // namespace democontent
