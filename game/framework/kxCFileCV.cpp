/*
 * Wraps one engine file handle so game code can open files by C-style mode strings, either in the
 * user folder or under assets, then read, write, size, sync and close it. Static helpers check,
 * delete and find files in the user folder. WriteUserFile and ReadUserFile build on the class to
 * move whole files: a save goes to a ".tmp" file first and only replaces the target by a rename
 * once every byte is written and synced. A read is capped at kMaxWholeFileBytes.
 */
#include "game/framework/kxCFileCV.h"

#include "core/files/FileSystem.h"
#include "core/files/TFile.h"
#include "core/platform/Log.h"

#include <cstring>

namespace TS50
{

// The handle is made with the object, so every member calls through mFile without a null check.
kxCFileCV::kxCFileCV() : mFile(std::make_unique<TFile>()) {}

kxCFileCV::~kxCFileCV() = default;

bool kxCFileCV::Open(TString name, TString mode)
{
    // Only "rb" and "wb" map to engine modes; any other mode string, such as "ab", fails before
    // the handle is touched.
    int engineMode;
    if (mode == "rb")
        engineMode = kFileRead;
    else if (mode == "wb")
        engineMode = kFileWrite;
    else
        return false;
    // UseUserFolder decides the prefix; otherwise "a.txt" opens as "assets/a.txt".
    const TString engineName = (mUserFolder ? TString("user:") : TString("assets/")) + name;
    return mFile->Open(engineName, engineMode);
}

TString kxCFileCV::ReadAll()
{
    const int size = GetSize();
    // An empty file, a negative size or a file over kMaxWholeFileBytes gives an empty string
    // without any read.
    if (size <= 0 || size > kMaxWholeFileBytes)
        return TString();
    std::vector<char> bytes(static_cast<size_t>(size));
    const int got = Read(bytes.data(), size);
    // The text ends at the first NUL among the bytes actually read, so trailing NUL bytes are
    // dropped.
    const size_t length = strnlen(bytes.data(), static_cast<size_t>(got));
    return TString(bytes.data(), static_cast<int>(length));
}

int kxCFileCV::Read(void* buffer, int bytes)
{
    return mFile->Read(buffer, bytes);
}

void kxCFileCV::Write(TString text)
{
    mFile->Write(text.CStr(), text.ByteLength());
}

int kxCFileCV::WriteBytes(const void* data, int bytes)
{
    return mFile->Write(data, bytes);
}

int kxCFileCV::GetSize()
{
    return mFile->GetSize();
}

void kxCFileCV::Close()
{
    mFile->Close();
}

bool kxCFileCV::SyncToDisk()
{
    return mFile->Sync();
}

bool kxCFileCV::Exists(TString name, bool inUserFolder)
{
    // Only user-folder names get a prefix; other names go to FileExists as they are, without the
    // "assets/" that Open adds.
    return FileExists(inUserFolder ? TString("user:") + name : name);
}

bool kxCFileCV::DeleteUserFile(TString name)
{
    return FileDelete(TString("user:") + name);
}

// Gives the first name FileFindNext yields for "user:" plus prefix that passes the checks below,
// with "user:" cut off; empty when none does.
TString kxCFileCV::FindUserFile(TString prefix)
{
    const TString folder = TString("user:") + prefix;
    const int skip = TString("user:").Length();
    TString key;
    while (FileFindNext(folder, key, false))
    {
        // Only files of the folder itself count; and the index also remembers names it
        // resolved for writing, so only files still on disk do.
        const TString name = key.Substring(skip);
        if (name.FindChar('/', 0) < 0 && DiskFileAccess(ResolveFilePath(key, false), 0))
            return name;
    }
    return TString();
}

bool WriteUserFile(TString name, const void* data, int bytes)
{
    // A negative size, or bytes to write with no data, fails before any file is made; zero bytes
    // with null data writes an empty file.
    if (bytes < 0 || (bytes > 0 && !data))
        return false;
    const TString temporary = name + ".tmp";
    // The inner block ends the kxCFileCV, and with it its TFile, before the temporary is renamed
    // or deleted.
    bool written = false;
    {
        kxCFileCV file;
        file.UseUserFolder();
        if (!file.Open(temporary, "wb"))
        {
            DebugLog(TString::Format("Could not save %s: the file cannot be created", name.CStr()));
            return false;
        }
        // The sync runs only when the full byte count was written.
        written = file.WriteBytes(data, bytes) == bytes && file.SyncToDisk();
    }
    if (!written)
    {
        DebugLog(TString::Format("Could not save %s: writing failed (disk full?)", name.CStr()));
        // The temporary goes and the file under name is left untouched.
        kxCFileCV::DeleteUserFile(temporary);
        return false;
    }
    // The new data reaches name only through this rename of the finished temporary.
    if (!FileRename(TString("user:") + temporary, TString("user:") + name))
    {
        DebugLog(TString::Format("Could not save %s: the new file could not replace the old one",
                                 name.CStr()));
        kxCFileCV::DeleteUserFile(temporary);
        return false;
    }
    return true;
}

bool ReadUserFile(int& bytes, TString name, std::vector<char>& data)
{
    // The outputs are reset first, so every failure leaves bytes at 0 and data empty.
    bytes = 0;
    data.clear();
    kxCFileCV file;
    file.UseUserFolder();
    if (!file.Open(name, "rb"))
        return false;
    const int size = file.GetSize();
    if (size < 0 || size > kMaxWholeFileBytes)
        return false;
    data.resize(static_cast<size_t>(size));
    // A zero-length file succeeds with empty data and no Read call.
    if (size > 0 && file.Read(data.data(), size) != size)
    {
        data.clear();
        return false;
    }
    bytes = size;
    return true;
}

} // namespace TS50
