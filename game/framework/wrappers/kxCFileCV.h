#pragma once

// The framework's file over the engine's file layer: "assets/" + name on the asset side,
// "user:" + name in the player's data folder. Also the whole-file helpers of the user folder
// that the player data files are stored with.

#include "game/framework/kxIFile.h"

#include <memory>
#include <vector>

namespace TS50
{

class TFile;
class TReplacingFile;

class kxCFileCV : public kxIFile
{
public:
    kxCFileCV();
    ~kxCFileCV() override;

    // mode "rb" reads, "wb" makes a new file (with the missing folders of the user side); any
    // other mode fails.
    bool Open(TString name, TString mode) override;
    // The whole file as text, ended at its first zero byte.
    TString ReadAll() override;
    int Read(void* buffer, int bytes) override;
    void Write(TString text) override;
    int WriteBytes(const void* data, int bytes) override;
    int GetSize() override;
    void Close() override;
    // Everything written so far is on the storage device; false when any of it could not be
    // written.
    bool SyncToDisk();

    // name in the user folder, or the bare name on the asset side.
    static bool Exists(TString name, bool inUserFolder);
    static bool DeleteUserFile(TString name);
    // The first file of the user folder itself (not of its sub-folders), in name order, whose
    // name begins with prefix, without "user:"; empty when there is none. Every call starts
    // from the beginning, so a caller deleting what it finds gets the next file next time.
    static TString FindUserFile(TString prefix);

private:
    std::unique_ptr<TFile> mFile;
};

// Replaces the user file with the bytes: they go to a temporary file beside it that is synced
// and then renamed over it, and the folder is synced, so the old file stays whole until the new
// one is complete and a save reported as done survives a power cut. False, with a log line, on
// any failure; the old file is then untouched, unless only the folder sync failed.
bool WriteUserFile(TString name, const void* data, int bytes);
// The first half of WriteUserFile, for a caller that puts several files in place together:
// the bytes written and synced under the temporary name of `file`, the user file untouched.
// False, with a log line, on any failure.
bool PrepareUserFile(TString name, const void* data, int bytes, TReplacingFile& file);
// The disk path of a user file; empty for a name that would leave the user folder.
TString UserFileDiskPath(const TString& name);

// How reading a whole user file ended. A file that cannot be opened or read (permissions, an
// I/O error) is told apart from one that is not there.
enum class UserFileRead
{
    kRead,
    kMissing,
    kUnreadable,
    kTooLarge,
};
// Reads the whole user file from the disk; on kUnreadable `why` holds the system's reason.
UserFileRead ReadWholeUserFile(TString name, std::vector<char>& data, TString* why);
// The whole user file; false unless every byte of it was read.
bool ReadUserFile(int& bytes, TString name, std::vector<char>& data);

} // namespace TS50
