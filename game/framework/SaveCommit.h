#pragma once

// A save of the profile list and the players' files as one: after a crash at any moment all
// load as the same save, all old or all new.
//
// Every file of a save carries its generation ("saveGeneration"), one more than the list held.
// The new files are written and synced under temporary names; then each player's old file steps
// aside as "<file>.prev" (an empty ".prev" when the player had none yet), the new player files
// take their names, and the new list takes its name last: from that rename on the save counts.
// The ".prev" files go at the end. The folder is synced after each step's renames and removals,
// before the next step builds on them and before the save ends, so a save reported as done
// survives a power cut.
//
// A ".prev" found at start-up belongs to a save that was cut short. When the player file beside
// it is newer than the list on disk (or missing or damaged), that save did not count and the old
// player file comes back; otherwise the save counted and the ".prev" goes. One that cannot be
// resolved then (the folder cannot be written) is resolved before any later list takes its
// name, and until then the player is read from it. One whose player file cannot be read stays
// as it is, neither file touched, and the other players still save: each later list keeps the
// generation that file is to be judged against ("cutSaveBound" + its name), so a start that can
// read it resolves the pair as the first start would have.

#include "core/platform/TString.h"

#include <vector>

namespace TS50
{

class kxCDataFile;

// The key all files of a save carry.
constexpr const char* kSaveGeneration = "saveGeneration";
// The list's key, followed by a player file's name without ".dat", that holds the newest
// generation of that file which counts while it waits, unreadable, beside its ".prev".
constexpr const char* kCutSaveBound = "cutSaveBound";

enum class SaveResult
{
    // Nothing changed on disk (or the old save came back whole); the stores stay changed.
    kNotSaved,
    // All files are in place and synced; the stores are marked saved.
    kSaved,
    // All files are in place but the last folder sync failed: the save counts, yet may not
    // survive a power cut, so the stores stay changed for the next save to write again.
    kSavedNotSynced,
};

// Saves the list and the players' files (none: the list alone) as one. A file that could not
// be read when it was loaded is left out, with a log line, and not written over; the others are
// still saved. When that is the list, each player file is replaced on its own: no list can pair
// them.
SaveResult CommitSave(kxCDataFile& list, const std::vector<kxCDataFile*>& players);

// Resolves the ".prev" files of cut-short saves in the user folder against the list just loaded
// from disk (or missing). Call it before any player file is read.
void RecoverInterruptedSaves(const kxCDataFile& list);

// The user file that holds the player file base + ".dat" as the last save that counted left it:
// that file, or, while a cut-short save could not be undone yet, its ".prev" (an empty name when
// the player had no file before that save). The list's generation on disk decides.
TString CommittedPlayerFile(const TString& base, const kxCDataFile& list);

} // namespace TS50
