#pragma once

// The misclick penalty carried by the game cursor. Clicks in a level that hit nothing are
// counted; each is forgiven one tolerance after the last; more than the threshold at once
// cracks the screen and turns the cursor into the wobbling crazy cursor until the count has
// decayed. Times are the game's total time in milliseconds.

#include <cstdint>

namespace TS50
{

class kxCCursor;

struct MisclickParameters
{
    uint32_t tolerance;
    uint32_t threshold;
    uint32_t cap;
};

// Casual players are allowed more and forgiven sooner; the cap is always threshold + 5.
MisclickParameters MisclickParametersFor(bool casualMode);

// Opens the crack window (modal, under the root window), then raises the count by half;
// answers the count from before.
unsigned OpenScreenCrack(kxCCursor& cursor);
// Closes the crack window when there is one.
void CloseScreenCrack(kxCCursor& cursor);
// Forgives one misclick once more than the tolerance has passed since the last one (or the
// last forgiveness); at or below the threshold the count starts over.
void DecayMisclicks(kxCCursor& cursor, uint64_t now);
// The crazy cursor sits half its size to the lower right of the pointer and shakes by the
// wobble tracks, harder the further the count lies above the threshold.
void WobbleCrazyCursor(kxCCursor& cursor, uint64_t now);

} // namespace TS50
