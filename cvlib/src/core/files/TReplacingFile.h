// A file written under a temporary name beside its target and moved over the target in one
// step once it is complete and on the storage device, so a reader never sees half a file, a
// failed write leaves the old file as it was, and a replacement reported as done survives a
// power cut. Every whole-file write of the engine and the game goes through it.
//
// The temporary name is the target's followed by "." and six random letters or digits, then
// ".tmp" ("save.dat.Xa81Qz.tmp"); one that a crash left behind is removed at the next start.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TS50
{

class TReplacingFile
{
public:
    TReplacingFile() = default;
    // A file not moved into place is removed.
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // Creates the temporary file beside the target (a disk path); false when it cannot.
    bool Open(const std::string& targetPath);
    bool IsOpen() const { return mFd >= 0; }
    // False when not every byte could be written; the file then cannot be committed.
    bool Write(const void* data, size_t size);
    // Syncs and closes the temporary file: its bytes are on the storage device and the target
    // is untouched. False, with the file removed, when a write or the sync failed.
    bool Finish();
    // Moves the finished file over the target in one step, without syncing the folder (a
    // caller replacing several files syncs once they are all in place). False, with the
    // target untouched and the file removed, when the move is refused.
    bool Replace();
    // Finish, Replace, then syncs the folder. False when any step failed; when only the
    // folder sync failed, the new file is in place but may not survive a power cut.
    bool Commit();
    // Removes the temporary file; the target is not touched.
    void Discard();

    const std::string& GetTarget() const { return mTarget; }

    // Writes the whole content in one go (Commit).
    static bool WriteWhole(const std::string& targetPath, const void* data, size_t size);
    // Whether a file name (without its folder) has the form of a temporary file's.
    static bool IsTemporaryName(std::string_view fileName);
    // Removes the temporary files of the folder (not of its sub-folders) that an interrupted
    // write left; call it at start-up, before anything writes there. Returns how many went.
    static int RemoveStale(const std::string& folder);

private:
    std::string mTarget;
    std::string mTemp;
    int mFd = -1;
    bool mFinished = false;
    bool mFailed = false;
};

} // namespace TS50
