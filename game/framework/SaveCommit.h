#pragma once

// A save of the profile list and the current player's file as one: after a crash at any moment
// both load as the same save, both old or both new.
//
// Both files carry the save's generation ("saveGeneration"), one more than the list held. The
// two new files are written and synced under temporary names; then the player's old file steps
// aside as "<file>.prev" (an empty ".prev" when the player had none yet), the new player file
// takes its name, and the new list takes its name last: from that rename on the save counts.
// The ".prev" goes at the end. The folder is synced after every rename and removal, so a save
// reported as done survives a power cut.
//
// A ".prev" found at start-up belongs to a save that was cut short. When the player file beside
// it is newer than the list on disk (or missing or damaged), that save did not count and the old
// player file comes back; otherwise the save counted and the ".prev" goes. One that cannot be
// resolved then (the folder cannot be written) is resolved before any later list takes its
// name, and until then the player is read from it.

#include "core/platform/TString.h"

namespace TS50
{

class kxCDataFile;

// The key both files of a save carry.
constexpr const char* kSaveGeneration = "saveGeneration";

enum class SaveResult
{
    // Nothing changed on disk (or the old save came back whole); the stores stay changed.
    kNotSaved,
    // Both files are in place and synced; the stores are marked saved.
    kSaved,
    // Both files are in place but the last folder sync failed: the save counts, yet may not
    // survive a power cut, so the stores stay changed for the next save to write again.
    kSavedNotSynced,
};

// Saves the list and the player's file (null: the list alone) as one. A file that could not be
// read at load is left out, with a log line, and not written over; the other is still saved.
// When that is the list, the player file is replaced on its own: no list can pair it.
SaveResult CommitSave(kxCDataFile& list, kxCDataFile* player);

// Resolves the ".prev" files of cut-short saves in the user folder against the list's
// generation on disk. Call it once the list has loaded (or is missing), before any player file
// is read.
void RecoverInterruptedSaves(int listGeneration);

// The user file that holds the player file base + ".dat" as the last save that counted left it:
// that file, or, while a cut-short save could not be undone yet, its ".prev" (an empty name when
// the player had no file before that save). The list's generation on disk decides.
TString CommittedPlayerFile(const TString& base, const kxCDataFile& list);

} // namespace TS50
