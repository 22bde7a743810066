/*
 * Finds and creates the per-user folders the engine writes to, following the XDG base-folder
 * variables. HomeFolder and XdgFolder pick the base path and MakeFolders creates it level by
 * level. The two public getters then copy the result, ending in a slash, into the caller's buffer:
 * 0 when it fits, the needed length without the NUL when it is short, -1 on failure.
 */
#include "core/platform/Folders.h"

#include "core/platform/SettingKeys.h"
#include "core/platform/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace TS50
{

namespace
{

std::string HomeFolder()
{
    // HOME is used only when absolute; otherwise the password entry of the real user is asked. An
    // empty result means neither gave an absolute path, including when the entry does not fit the
    // 4096-byte buffer.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

// An XDG base folder from the environment when it is absolute, else the fallback under home.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + fallbackUnderHome;
}

bool MakeFolder(const std::string& path)
{
    // An existing entry counts only once stat shows it is a folder, so a plain file of that name
    // makes this fail.
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

// Creates every missing level of an absolute path.
bool MakeFolders(const std::string& path)
{
    // The search starts at index 1 to skip the root slash: "/home/u/x" makes "/home", then
    // "/home/u", then the whole path. A trailing slash means the last prefix already was the whole
    // folder.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    {
        if (!MakeFolder(path.substr(0, at)))
            return false;
    }
    return path.back() == '/' || MakeFolder(path);
}

void EnsureSlash(std::string& path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
}

// The desktop entry of the user's folder list, or ~/Desktop.
std::string DesktopFolder()
{
    const std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    std::ifstream list(XdgFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    return DesktopFolderFromList(list, home);
}

} // namespace

std::string DesktopFolderFromList(std::istream& list, const std::string& home)
{
    std::string folder = home + "/Desktop";
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(list, line))
    {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The folder is made and handed on as a C string: a NUL inside would cut it short
        // and name another folder.
        if (value.find('\0') != std::string::npos)
            continue;
        // Later matching lines override earlier ones. "$HOME/Work" keeps its slash through
        // substr(5), giving home + "/Work"; a relative value leaves the folder as it was.
        if (value == "$HOME")
            folder = home;
        else if (value.compare(0, 6, "$HOME/") == 0)
            folder = home + value.substr(5);
        else if (!value.empty() && value[0] == '/')
            folder = value;
    }
    return folder;
}

int GetDesktopFolder(char* out, int outSize)
{
    if (!out)
        return -1;
    std::string folder = DesktopFolder();
    if (folder.empty() || !MakeFolders(folder))
        return -1;
    EnsureSlash(folder);
    const int length = static_cast<int>(folder.size());
    // The length counts the trailing slash but not the NUL: "/home/u/Desktop/" is 16, so outSize
    // must be at least 17. The folder has already been created even when this returns.
    if (outSize <= length)
        return length;
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    return 0;
}

int GetAppDataFolder(bool common, const char* gameFolder, char* out, int outSize)
{
    // Shared data goes to the player's folder as well: there is no folder every user may write.
    (void)common;
    std::string publisher = GetSetting(kSettingPublisher, kDefaultPublisher).CStr();
    if (!publisher.empty())
        publisher += '/';
    if (!gameFolder || !out)
        return -1;

    std::string special = XdgFolder("XDG_DATA_HOME", ".local/share");
    if (special.empty() || !MakeFolders(special))
        return -1;
    EnsureSlash(special);

    // The +1 is the slash after gameFolder. With special "/home/u/.local/share/" (21),
    // "Corvantic/" (10) and "Game" (4), the total is 36, so outSize must be at least 37.
    const int total =
        static_cast<int>(special.size() + publisher.size() + std::strlen(gameFolder) + 1);
    if (outSize <= total)
        return total;

    std::string path = special + publisher;
    MakeFolder(path);
    path += gameFolder;
    path += '/';
    MakeFolder(path);
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 0;
}

} // namespace TS50
