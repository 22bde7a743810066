/*
 * Keeps the process-wide index from lower-cased virtual names to locations, and resolves names
 * through it or through the data-folder prefixes, "::" disk paths and "assets/" names.
 * InitFileSystem fills the index in this order: built-in files, the exclusion set from the name
 * list file, the asset tree with its packs, then the user and common folders under their prefixes.
 * Index work holds the index lock, and the exclusion set has its own lock, taken after the index
 * lock when both are needed. Removals and renames go through DiskCalls and sync the affected
 * folders afterwards.
 */
#include "core/files/FileSystem.h"

#include "core/files/DiskCalls.h"
#include "core/files/FolderListing.h"
#include "core/files/Packs.h"
#include "core/platform/EngineServices.h"
#include "core/platform/Settings.h"
#include "core/platform/TMutex.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace TS50
{

TStringMap gFileIndex;
std::set<TString> gFileExclusionSet;
TString gUserFolder;
TString gCommonFolder;
TString gDesktopFolder;

namespace
{

// Must be set before InitFileSystem, which reads it to pick the name list file.
bool gQuillmark = false;

// A name list file of this size or more is ignored.
constexpr long kMaxNameListSize = 100000;

// Reached only through GetFileIndexLock and ExclusionLock, which create them on first use.
TMutex* gIndexLock = nullptr;
TMutex* gExclusionLock = nullptr;

TMutex* ExclusionLock()
{
    InitFileSystemLocks();
    return gExclusionLock;
}

// The data-folder prefixes and the folder each one stands for.
struct TDataPrefix
{
    const char* prefix;
    const TString* folder;
};

// Tried in this order by ResolveFilePath; because these are pointers to the globals, later
// SetDataFolders calls take effect.
const TDataPrefix kDataPrefixes[] = {
    {"user:", &gUserFolder},
    {"common:", &gCommonFolder},
    {"desktop:", &gDesktopFolder},
};

// The disk path of the rest of a data-folder name. Windows-style separators in the rest
// become "/", which is what the folders on this system use.
TString DataFolderPath(const TString& folder, const char* rest)
{
    std::string path = folder.CStr();
    path += '/';
    for (const char* c = rest; *c; ++c)
        path += *c == '\\' ? '/' : *c;
    return TString(path.c_str(), static_cast<int>(path.size()));
}

} // namespace

void InitFileSystemLocks()
{
    // Both locks live until the process ends: loader threads may still resolve names while
    // static objects are torn down.
    static bool made = []
    {
        // The lambda runs once as a static initialiser, and C++ runs that once even when several
        // threads arrive together.
        gIndexLock = new TMutex;
        gExclusionLock = new TMutex;
        return true;
    }();
    (void)made;
}

TMutex* GetFileIndexLock()
{
    InitFileSystemLocks();
    return gIndexLock;
}

TString LowerFileName(const TString& name)
{
    // Works on the raw ByteLength bytes, not on characters.
    std::string text(name.CStr(), static_cast<size_t>(name.ByteLength()));
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return TString(text.c_str(), static_cast<int>(text.size()));
}

void SetDataFolders(TString userFolder, TString commonFolder, TString desktopFolder)
{
    // Held because ResolveFilePath reads these folders while holding the same lock.
    TMutexLock lock(GetFileIndexLock());
    gUserFolder = userFolder;
    gCommonFolder = commonFolder;
    gDesktopFolder = desktopFolder;
}

void SetQuillmarkSwitch(bool on)
{
    gQuillmark = on;
}

bool DiskFileAccess(const char* diskPath, int mode)
{
    if (!diskPath || !*diskPath)
        return false;
    int how = F_OK;
    if (mode & 2)
        how |= W_OK;
    if (mode & 4)
        how |= R_OK;
    return access(diskPath, how) == 0;
}

bool DiskFileAccess(TString diskPath, int mode)
{
    return DiskFileAccess(diskPath.CStr(), mode);
}

bool IsFileAllowed(TString name)
{
    TMutexLock lock(ExclusionLock());
    return gFileExclusionSet.find(name) == gFileExclusionSet.end();
}

TString ResolveFilePath(TString name, bool mustExist)
{
    const TString key = LowerFileName(name);
    TMutexLock lock(GetFileIndexLock());

    // A cached non-empty location wins; an empty entry falls through to the prefix rules.
    const auto found = gFileIndex.find(key);
    if (found != gFileIndex.end() && found->second.IsNotEmpty())
        return found->second;

    const char* raw = name.CStr();
    // The test uses the lower-cased key, but the path is cut from the raw name so that its case
    // survives.
    if (std::string_view(key.CStr()).starts_with("::"))
    {
        // Disk paths keep their case and are never cached or hidden.
        TString path(raw + 2);
        return DiskFileAccess(path, 4) ? path : TString();
    }
    // Exclusions hide a name only when it must exist, so a write target still resolves.
    if (mustExist && !IsFileAllowed(key))
        return TString();

    for (const TDataPrefix& data : kDataPrefixes)
    {
        if (!std::string_view(key.CStr()).starts_with(data.prefix))
            continue;
        // Without a folder the prefix would name the file system's root.
        if (data.folder->IsEmpty())
            return TString();
        TString path = DataFolderPath(*data.folder, raw + std::strlen(data.prefix));
        // Mode 6 needs read and write access. A path is cached only after passing that test, or at
        // once when mustExist is false.
        if (mustExist && !DiskFileAccess(path, 6))
            return TString();
        gFileIndex[key] = path;
        return path;
    }

    // e.g. "assets/ui/a.png" resolves as "ui/a.png", with mustExist false.
    if (std::string_view(key.CStr()).starts_with("assets") && (raw[6] == '/' || raw[6] == '\\'))
        return ResolveFilePath(TString(raw + 7), false);
    return TString();
}

bool FileExists(TString name)
{
    return ResolveFilePath(name, true).IsNotEmpty();
}

bool FileExists(const char* name)
{
    return FileExists(TString(name ? name : ""));
}

bool FileFindNext(TString folder, TString& name, bool recursive)
{
    const TString lowFolder = LowerFileName(folder);
    const size_t folderLength = static_cast<size_t>(lowFolder.ByteLength());
    TMutexLock lock(GetFileIndexLock());

    // The walk starts at the folder, or just after the previous result, since an exact match of
    // the previous name is skipped so that repeated calls advance.
    auto it = gFileIndex.lower_bound(name.IsEmpty() ? lowFolder : name);
    if (it != gFileIndex.end() && name.IsNotEmpty() && it->first == name)
        ++it;
    if (!recursive)
    {
        // e.g. with folder "ui", "ui/a.png" stops the loop and is returned, but "ui/sub/b.png" is
        // passed over because a "/" follows the folder part.
        for (; it != gFileIndex.end(); ++it)
        {
            const size_t keyLength = static_cast<size_t>(it->first.ByteLength());
            if (keyLength <= folderLength + 1 ||
                !std::strchr(it->first.CStr() + folderLength + 1, '/'))
                break;
        }
    }
    if (it == gFileIndex.end())
        return false;
    // The map is sorted, so the first key without the folder's prefix ends the walk.
    if (std::strncmp(it->first.CStr(), lowFolder.CStr(), folderLength) != 0)
        return false;
    name = it->first;
    return true;
}

bool IsWritableName(const TString& name)
{
    const TString key = LowerFileName(name);
    // Names outside the two data folders that are checked here are not limited.
    if (!std::string_view(key.CStr()).starts_with("user:") &&
        !std::string_view(key.CStr()).starts_with("common:"))
        return true;
    return std::strstr(key.CStr(), "..") == nullptr;
}

void CreateFoldersForWrite(const TString& diskPath)
{
    const TString* base = nullptr;
    for (const TString* folder : {&gUserFolder, &gCommonFolder})
    {
        const size_t length = static_cast<size_t>(folder->ByteLength());
        // The folder must be followed by "/", so "/data/user2/x" is not taken as lying under
        // "/data/user".
        if (length > 0 && std::strncmp(diskPath.CStr(), folder->CStr(), length) == 0 &&
            diskPath.CStr()[length] == '/')
        {
            base = folder;
            break;
        }
    }
    if (!base)
        return;
    // Every folder on the way, the file itself excluded.
    const std::string path = diskPath.CStr();
    size_t slash = static_cast<size_t>(base->ByteLength());
    // e.g. base "/u" and path "/u/a/b/f.txt" check "/u/a", then "/u/a/b".
    while ((slash = path.find('/', slash + 1)) != std::string::npos)
    {
        const std::string folder = path.substr(0, slash);
        if (!DiskFileAccess(folder.c_str(), 6))
            mkdir(folder.c_str(), 0777);
    }
}

bool FileDelete(TString name)
{
    const TString location = ResolveFilePath(name, true);
    // A pack entry ("@") cannot be deleted.
    if (location.IsEmpty() || location.CStr()[0] == '@')
        return false;
    const TString key = LowerFileName(name);
    TMutexLock lock(GetFileIndexLock());
    // A memory file ("&") is removed by dropping its index entry alone.
    if (location.CStr()[0] == '&')
    {
        gFileIndex.erase(key);
        return true;
    }
    if (!std::string_view(key.CStr()).starts_with("user:") || std::strstr(key.CStr(), ".."))
        return false;
    // The index entry is dropped only after unlink succeeds.
    if (DiskCalls().unlink(location.CStr()) != 0)
        return false;
    gFileIndex.erase(key);
    return SyncFolderOf(location.CStr());
}

bool FileRename(TString from, TString to)
{
    const TString fromKey = LowerFileName(from);
    const TString toKey = LowerFileName(to);
    // Both names must lie under "user:" with no "..", and this is checked before either is
    // resolved.
    for (const TString* key : {&fromKey, &toKey})
        if (!std::string_view(key->CStr()).starts_with("user:") || std::strstr(key->CStr(), ".."))
            return false;
    const TString fromPath = ResolveFilePath(from, true);
    // The target need not exist, so it skips the existence and exclusion checks.
    const TString toPath = ResolveFilePath(to, false);
    if (fromPath.IsEmpty() || toPath.IsEmpty() || fromPath.CStr()[0] == '@' ||
        fromPath.CStr()[0] == '&' || toPath.CStr()[0] == '@' || toPath.CStr()[0] == '&')
        return false;
    // Missing folders on the target path are created first, so that a move into a new sub-folder
    // can succeed.
    CreateFoldersForWrite(toPath);
    if (DiskCalls().rename(fromPath.CStr(), toPath.CStr()) != 0)
        return false;
    {
        // The index changes only after the rename has succeeded.
        TMutexLock lock(GetFileIndexLock());
        gFileIndex.erase(fromKey);
        gFileIndex[toKey] = toPath;
    }
    // The two folders differ only when the target is in a sub-folder of its own.
    const std::string source = fromPath.CStr();
    const std::string target = toPath.CStr();
    const bool sameFolder =
        source.substr(0, source.rfind('/')) == target.substr(0, target.rfind('/'));
    // The source folder is synced first when it differs, then the target folder; either failure
    // gives false.
    return (sameFolder || SyncFolderOf(source)) && SyncFolderOf(target);
}

bool LoadFileExclusionList(const char* text, bool add)
{
    TMutexLock lock(ExclusionLock());
    bool emptied = false;
    const char* c = text ? text : "";
    while (*c)
    {
        const size_t skip = std::strspn(c, " \t\r\n");
        c += skip;
        const size_t length = std::strcspn(c, " \t\r\n");
        if (length == 0)
            break;
        const TString token = LowerFileName(TString(c, static_cast<int>(length)));
        c += length;
        // Tokens after "-*" still apply, so "-* a" with add leaves only "a".
        if (token == "-*")
        {
            gFileExclusionSet.clear();
            emptied = true;
        }
        else if (add)
            gFileExclusionSet.insert(token);
        else
            gFileExclusionSet.erase(token);
    }
    return emptied;
}

void IndexFolder(TString diskFolder, TString virtualPrefix)
{
    TMutexLock lock(GetFileIndexLock());
    TString prefix = LowerFileName(virtualPrefix);
    if (prefix == ".")
        prefix = TString();

    // With no prefix the keys are the path below the asset root.
    TString relative;
    if (prefix.IsEmpty())
    {
        const TString lowFolder = LowerFileName(diskFolder);
        const char* c = lowFolder.CStr();
        // e.g. "assets" gives no relative part and "assets/ui" gives "ui/", so keys start below
        // the asset root; any other folder is used whole.
        if (std::string_view(lowFolder.CStr()).starts_with("assets") &&
            (c[6] == '\0' || c[6] == '/' || c[6] == '\\'))
            relative = TString(c[6] ? c + 7 : "");
        else
            relative = lowFolder;
        if (relative.IsNotEmpty())
            relative += TString("/");
    }

    // Packs are taken from the root of the asset tree only; loose files entered below then
    // replace pack entries of the same name.
    if (prefix.IsEmpty() && relative.IsEmpty())
        MountPacks(diskFolder, &gFileIndex);

    for (const TFolderEntry& entry : ListFolder(diskFolder))
    {
        const TString lowName = LowerFileName(entry.name);
        const TString key = prefix + relative + lowName;
        // An excluded folder is skipped together with everything below it.
        if (!IsFileAllowed(key))
            continue;
        const TString diskPath = diskFolder + TString("/") + entry.name;
        if (entry.isFolder)
        {
            if (lowName == ".svn" || lowName == ".cvs")
                continue;
            // Without a prefix, the sub-folder works out its relative part again from its own disk
            // path; with a prefix, the prefix grows by the folder name.
            IndexFolder(diskPath, prefix.IsEmpty() ? TString() : prefix + lowName + TString("/"));
        }
        else
            gFileIndex[key] = diskPath;
    }
}

void ClearFileIndex()
{
    TMutexLock lock(GetFileIndexLock());
    gFileIndex.clear();
}

void InitFileSystem()
{
    InitFileSystemLocks();
    // Built-in files enter the index first, and nothing below clears it.
    EngineServices().files.registerBuiltInFiles();

    // The name list file is read straight from the working directory, not through the index.
    if (FILE* list = std::fopen(gQuillmark ? "quillmark.txt" : "final.txt", "rb"))
    {
        std::fseek(list, 0, SEEK_END);
        const long size = std::ftell(list);
        // ftell gives -1 on failure, which the lower bound rejects.
        if (size >= 0 && size < kMaxNameListSize)
        {
            std::string text(static_cast<size_t>(size), '\0');
            std::fseek(list, 0, SEEK_SET);
            // The text is cut to what fread actually read.
            text.resize(std::fread(text.data(), 1, text.size(), list));
            LoadFileExclusionList(text.c_str(), true);
        }
        std::fclose(list);
    }

    IndexFolder(TString("assets"), TString());
    // With the "activex" setting at "1", only the asset tree is indexed.
    if (GetSetting(TString("activex"), TString()) == "1")
        return;
    if (gUserFolder.IsNotEmpty())
        IndexFolder(gUserFolder, TString("user:"));
    if (gCommonFolder.IsNotEmpty())
        IndexFolder(gCommonFolder, TString("common:"));
}

} // namespace TS50
