#pragma once

// A game file as the framework sees it: opened on the asset side or, after UseUserFolder, on
// the player's side, then read or written. The interface's own bodies do nothing, so a platform
// without files still links.

#include "core/platform/TString.h"

#include <memory>
#include <vector>

namespace TS50
{

class kxIFile
{
public:
    kxIFile() = default;
    virtual ~kxIFile();
    kxIFile(const kxIFile&) = delete;
    kxIFile& operator=(const kxIFile&) = delete;

    virtual TString ReadAll() { return TString(); }
    virtual int Read(void* /*buffer*/, int /*bytes*/) { return 0; }
    virtual void Write(TString /*text*/) {}
    virtual void ReservedA() {}
    // The number of bytes written.
    virtual int WriteBytes(const void* /*data*/, int /*bytes*/) { return 0; }
    virtual int GetSize() { return 0; }
    // mode: "rb" or "wb".
    virtual bool Open(TString /*name*/, TString /*mode*/) { return false; }
    virtual void Close() {}

    void UseUserFolder() { mUserFolder = true; }
    bool IsInUserFolder() const { return mUserFolder; }

    // Reads a plain operating-system file (a path relative to the working directory, no
    // virtual prefix) as lines split at "\n"; a missing file gives no lines. The line cursor
    // goes back to the first line.
    void ReadLines(TString path);
    // The next line of the last ReadLines; false once they are used up.
    bool NextLine(TString* line);
    int GetLineCount() const { return mLines ? static_cast<int>(mLines->size()) : 0; }

protected:
    bool mUserFolder = false;

private:
    std::unique_ptr<std::vector<TString>> mLines;
    size_t mLineCursor = 0;
};

} // namespace TS50
