#pragma once

// A persistent store of text pairs in the player's data folder ("globalValues.dat", one file
// per player), loaded when made and written back whole when something changed.
//
// File layout, integers little-endian:
//   0       u32  text length L
//   4       u32  checksum: HashString65599 of the text XOR the integrity key
//   8       L    for each pair in key order: key "=" value tab
//   8 + L   1-4  NUL bytes, so that L plus the padding is a multiple of 4
// Nothing is escaped: keys never hold "=", tab or NUL, values never tab or NUL.

#include "core/platform/TString.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace TS50
{

// The sdbm hash of the bytes taken as signed values, folded: h ^ (h >> 16).
uint32_t HashString65599(std::string_view text);

class kxCDataFile
{
public:
    // Results of a load.
    enum : int
    {
        kLoaded = 0,
        kMissing = 1,
        kReadError = 2,
        kDamaged = 3,
    };

    // Loads name + ".dat" from the user folder.
    explicit kxCDataFile(TString name);
    virtual ~kxCDataFile() = default;
    kxCDataFile(const kxCDataFile&) = delete;
    kxCDataFile& operator=(const kxCDataFile&) = delete;

    // A file that is there but cannot be read (permissions, an I/O error) gives kReadError and
    // is never written over by this store; only content that fails its checks is kDamaged.
    void Load();
    // Loads the pairs from another user file, keeping this store's own name for its saves; an
    // empty name loads nothing, as for a missing file.
    void LoadFrom(TString storedName);
    // Writes the whole store when it changed. A failed write keeps the old file and leaves the
    // store marked changed, so the next save tries again; false then.
    bool Save();
    // False when the file could not be read: saving would replace what it holds unread.
    bool CanSave() const { return mStatus != kReadError; }
    // Nothing in the store is left to save: another writer (the profile manager's two-file
    // save) put its image on disk, or it only stands in for a file that could not be read.
    void MarkSaved() { mDirty = false; }

    TString GetString(TString key) const;
    // Refuses (with a log line) a key holding "=", tab or NUL and a value holding tab or NUL:
    // the format could not read them back.
    void SetString(TString key, TString value);
    int GetInt(TString key) const;
    void SetInt(TString key, int value);
    // Every pair whose key contains text gets the value.
    void SetAllContaining(TString text, TString value);
    void EraseAllContaining(TString text);

    int GetTextSize() const;
    // Writes the pairs' text (GetTextSize bytes) to out.
    void Serialise(char* out) const;

    int GetStatus() const { return mStatus; }
    bool IsDirty() const { return mDirty; }
    TString GetFileName() const { return mFileName; }
    const TStringMap& GetPairs() const { return mPairs; }

    // The whole file image of the pairs.
    std::vector<char> MakeImage() const;
    // Reads a file image into pairs; kLoaded, or kDamaged (nothing read) when the image is cut
    // short, has no NUL after its text or fails its checksum.
    static int ReadImage(const char* bytes, size_t size, TStringMap* pairs);

    // The integrity key that every reader and writer of the game uses; set once at start-up by
    // the program's entry, from a build value kept beside the build's secrets.
    static void SetIntegrityKey(uint32_t key);

private:
    TString mFileName;
    TStringMap mPairs;
    bool mDirty = false;
    int mStatus = kLoaded;
};

} // namespace TS50
