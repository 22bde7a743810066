#pragma once

// The special folders the engine writes to: the player's data folder
// ($XDG_DATA_HOME, else ~/.local/share, then the publisher and the game level) and the desktop
// (XDG_DESKTOP_DIR of the user's folder list, else ~/Desktop). Folders the engine shares between
// users use the player's folder too. Every returned folder ends with "/".

#include <iosfwd>
#include <string>

namespace TS50
{

// The desktop folder (created when missing) copied into out: 0 when it fits together with its
// NUL, its length when it does not, -1 when out is null or there is no home folder.
int GetDesktopFolder(char* out, int outSize);

// The desktop folder a user's folder list ("user-dirs.dirs") names in its last usable
// XDG_DESKTOP_DIR line ("$HOME", "$HOME/..." or an absolute path, quoted or not); home +
// "/Desktop" when it names none. A value holding a NUL byte names no folder.
std::string DesktopFolderFromList(std::istream& list, const std::string& home);

// The data folder of the game: special folder + publisher level + gameFolder + "/", both levels
// created. The publisher level is the "publisher" setting with "/" (nothing when that setting is
// empty, "Corvantic/" when it is absent). Returns 0 on success, the needed length (nothing
// created below the special folder) when out is too small, -1 when an argument is null or the
// special folder cannot be had.
int GetAppDataFolder(bool common, const char* gameFolder, char* out, int outSize);

} // namespace TS50
