#pragma once

// What this game keeps in the current player's data file (score, collect counters, time left,
// hints used) and the one-shot sound its screens play. Without a current player there is
// nothing to read (empty texts) and nothing is stored.

#include "core/platform/TString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TS50
{

class kxCDataFile;

// The current player's data file, or null.
kxCDataFile* PlayerData();
// The value stored under key; empty when missing or without a player.
TString GetPlayerValue(const char* key);
void SetPlayerValue(const char* key, const TString& value);

// The counts of a counter text: one decimal number per "\n"-ended line, at most count of
// them (a text with fewer lines gives fewer).
std::vector<int> ReadCountLines(const TString& text, size_t count);

// Points summed in a wider type, held to the int range: no count or score read from a player's
// file overflows what is added to it.
int ClampPoints(int64_t points);

// A sound effect: not looped, not streamed, group 0.
void PlayEffectSound(const char* file);

} // namespace TS50
