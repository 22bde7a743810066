#pragma once

// Items and locks are matched by their names alone. An inventory item is named by its kind
// prefix ("INV-", or "TLZ-" for a tool), the item, and for an item made of n parts "-n"
// (INV-gem-3). A lock or a combinable item lists what it still needs before its own last part,
// each followed by "-": PRE-key-gem-door needs key and gem.

#include "core/platform/TString.h"

namespace TS50
{

class kxIEntity;
class kxCInventoryComponent;

// Erases name up to and including its first "-"; a name without "-" stays.
void StripNamePrefix(TString& name);
// The character index of the last occurrence of needle in text; -1 for none.
int FindLast(const TString& text, const char* needle);

// The entity's name after its kind prefix holds no further "-".
bool HasNoRequirementsLeft(kxIEntity* entity);
// item is an inventory item whose name stands between two dashes of target's requirements.
bool CanUseItemOn(kxIEntity* target, kxIEntity* item);
// Strikes item's name (and its "-") off target's requirement list, once.
void UseItemOn(kxIEntity* item, kxIEntity* target);
// Uses held on other, or other on held, whichever fits; the entity that was used (and, unless a
// tool, is now used up) is returned; null when neither fits.
kxIEntity* CombineInventoryItems(kxCInventoryComponent* held, kxIEntity* other);

// Reads and removes a tag and its number from a name ("ACT" in PRE-ACT2-door gives 2 and leaves
// PRE-door): the first occurrence of tag followed by a digit, its digits and the one character
// after them. -1, with name unchanged, when no tag is followed by a digit or the number does not
// fit an int.
int ExtractTaggedNumber(const TString& tag, TString& name);

// folder + name + ".lua"
TString MakeParticleScriptPath(const TString& name, const TString& folder);
// "fx/scenefx/" + name + ".lua"
TString MakeSceneFxScriptPath(const TString& name);

} // namespace TS50
