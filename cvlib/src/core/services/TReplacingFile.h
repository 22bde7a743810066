// A file written under a temporary name beside its target and moved over the target in one
// step once it is complete, so a reader never sees half a file and a failed write leaves the
// old file as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace TS50
{

class TReplacingFile
{
public:
    TReplacingFile() = default;
    // An uncommitted file is removed.
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // Creates the temporary file beside the target (a disk path); false when it cannot.
    bool Open(const std::string& targetPath);
    bool IsOpen() const { return mFile != nullptr; }
    // False when not every byte could be written; the file then cannot be committed.
    bool Write(const void* data, size_t size);
    // Closes the temporary file and moves it over the target; false (and the target kept)
    // when any write failed or the move did not happen.
    bool Commit();
    // Closes and removes the temporary file; the target is not touched.
    void Discard();

    // Writes the whole content in one go.
    static bool WriteWhole(const std::string& targetPath, const void* data, size_t size);

private:
    std::FILE* mFile = nullptr;
    std::string mTarget;
    std::string mTemp;
    bool mFailed = false;
};

} // namespace TS50
