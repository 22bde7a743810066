#pragma once

// Virtual file names and the process-wide file index.
//
// Names are looked up lower-cased (ASCII letters only), with "/" between folders:
//   "::path"          a disk path (absolute or relative to the working directory)
//   "user:rest"       the per-user data folder     "common:rest"  the all-users data folder
//   "desktop:rest"    the desktop                  "assets/rest"  the asset tree (also "assets\")
//   "buffer:"         a new growable memory file
//   anything else     an asset file, a pack entry or a registered memory file, by the index
//
// Only the index key is lower-cased: each location keeps its disk path in its own case, since
// the file system underneath tells case apart.

#include "core/platform/TString.h"

#include <set>

namespace TS50
{

class TMutex;

// Lower-case virtual name -> location: a disk path, "&address,size" (memory file) or
// "@pack:offset,length" (pack entry).
extern TStringMap gFileIndex;
// Lower-case names hidden from the asset tree and from existence checks.
extern std::set<TString> gFileExclusionSet;
// The disk folders behind "user:", "common:" and "desktop:" (no trailing separator).
extern TString gUserFolder;
extern TString gCommonFolder;
extern TString gDesktopFolder;

// Makes the index lock and the exclusion lock, once. Lock order: index, then exclusion.
void InitFileSystemLocks();
TMutex* GetFileIndexLock();

// Sets the three data folders; an empty folder disables its prefix.
void SetDataFolders(TString userFolder, TString commonFolder, TString desktopFolder);
// Reads "quillmark.txt" instead of "final.txt" as the name list file.
void SetQuillmarkSwitch(bool on);

// Builds the exclusion set and the index from "assets" and the data folders. It first registers
// the built-in files (the platform's cursor picture) as memory files, through
// EngineServices().files.registerBuiltInFiles.
void InitFileSystem();
// Splits the text at white space and adds (or removes) each lower-cased name; "-*" empties the
// set. True when the set was emptied.
bool LoadFileExclusionList(const char* text, bool add);
void IndexFolder(TString diskFolder, TString virtualPrefix);
bool IsFileAllowed(TString name);
void ClearFileIndex();

// The location of a virtual name; empty when it does not resolve.
TString ResolveFilePath(TString name, bool mustExist);
bool FileExists(TString name);
bool FileExists(const char* name);
// Walks the index in key order from `name` (empty = from the start) and gives the next whole
// key below `folder`; without recursion, keys in subfolders are passed over.
bool FileFindNext(TString folder, TString& name, bool recursive);
// A disk file is removed only under "user:"; its folder is synced afterwards, and a failed
// sync gives false although the file is gone.
bool FileDelete(TString name);
// Moves one file of the user folder to another name there ("user:a" to "user:b"), replacing
// what the target held in one step, and syncs the folders so that the move survives a power
// cut. False, with both files as they were, when either name is not a user file, the source
// does not exist or the system refuses the move; false too when the move was made but a
// folder could not be synced.
bool FileRename(TString from, TString to);
// The operating system's access test: mode 0 exists, 2 write, 4 read, 6 read and write.
bool DiskFileAccess(TString diskPath, int mode);
bool DiskFileAccess(const char* diskPath, int mode);

// False for a name that would write outside its data folder ("user:../x").
bool IsWritableName(const TString& name);
// Creates the missing folders on the way to a file about to be written under the user or
// common folder.
void CreateFoldersForWrite(const TString& diskPath);

// ASCII lower-casing of a name (other bytes unchanged).
TString LowerFileName(const TString& name);

} // namespace TS50
