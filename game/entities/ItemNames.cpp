/*
 * Matches inventory items to locks by name. StripNamePrefix drops the kind prefix, CanUseItemOn
 * looks for the item's name between dashes in the target's remaining requirements, and UseItemOn
 * erases it from the target's "name" attribute. HasNoRequirementsLeft turns true once only the
 * last part is left. ExtractTaggedNumber pulls a numbered tag out of a name, and the two path
 * builders join plain strings.
 */
#include "game/entities/ItemNames.h"

#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxIEntity.h"

#include "core/platform/Log.h"
#include "game/framework/TextHelpers.h"

namespace TS50
{

void StripNamePrefix(TString& name)
{
    const int dash = FindSubstring(name, "-");
    if (dash >= 0)
        name.Erase(0, dash + 1);
}

int FindLast(const TString& text, const char* needle)
{
    return text.Find(TString(needle), TSearchFlags(kSearchBackward));
}

bool HasNoRequirementsLeft(kxIEntity* entity)
{
    TString rest = GetEntityName(entity);
    StripNamePrefix(rest);
    // e.g. "PRE-door" leaves "door", giving true; "PRE-key-gem-door" leaves "key-gem-door", giving
    // false.
    return FindSubstring(rest, "-") < 0;
}

bool CanUseItemOn(kxIEntity* target, kxIEntity* item)
{
    kxCInventoryComponent* inventory = nullptr;
    if (!GetComponent(item, inventory))
        return false;
    TString requirements = GetEntityName(target);
    StripNamePrefix(requirements);
    const TString needed = TString("-") + inventory->GetItemName() + "-";
    // The leading dash lets the first requirement match and the trailing dash stops partial
    // matches: for item name "key", "-key-" is found in "-key-gem-door" but not in
    // "-keyring-door". The last part has no dash after it, so it never matches.
    return FindSubstring(TString("-") + requirements, needed) >= 0;
}

void UseItemOn(kxIEntity* item, kxIEntity* target)
{
    kxCAttributeComponent* attributes = nullptr;
    kxCInventoryComponent* inventory = nullptr;
    if (!GetComponent(target, attributes) || !GetComponent(item, inventory))
        return;
    TString used = inventory->GetItemName();
    StripNamePrefix(used);
    used += "-";
    TString name = attributes->GetStringAttribute("name");
    const int at = FindSubstring(name, used);
    if (at < 0)
        return;
    // For "key", used is "key-" and "PRE-key-gem-door" becomes "PRE-gem-door"; only the first
    // occurrence is erased.
    name.Erase(at, used.Length());
    attributes->SetName(name);
}

kxIEntity* CombineInventoryItems(kxCInventoryComponent* held, kxIEntity* other)
{
    if (!held)
        return nullptr;
    kxIEntity* heldEntity = held->GetOwner();
    // held is tried on other first, and other on held only when that fails; only the entity that
    // was used has its inventory marked.
    if (CanUseItemOn(other, heldEntity))
    {
        UseItemOn(heldEntity, other);
        held->MarkUsed();
        return heldEntity;
    }
    if (CanUseItemOn(heldEntity, other))
    {
        UseItemOn(other, heldEntity);
        kxCInventoryComponent* otherInventory = nullptr;
        if (GetComponent(other, otherInventory))
            otherInventory->MarkUsed();
        return other;
    }
    return nullptr;
}

namespace
{

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int ExtractTaggedNumber(const TString& tag, TString& name)
{
    const int tagLength = tag.Length();
    const int length = name.Length();
    int at = tagLength ? name.Find(tag, 0) : -1;
    // Skips occurrences with no digit right after them, such as ACTX, and resumes the search past
    // each one; an empty tag finds nothing.
    while (at >= 0 && !(at + tagLength < length && IsDigit(name.CharAt(at + tagLength))))
        at = name.Find(tag, 0, at + tagLength);
    if (at < 0)
        return -1;
    int end = at + tagLength;
    while (end < length && IsDigit(name.CharAt(end)))
        ++end;
    int number = 0;
    if (!ParseInt(name.Substring(at + tagLength, end - at - tagLength), number))
    {
        DebugLog(TString::Format("The number after \"%s\" in \"%s\" is too large; ignored",
                                 tag.CStr(), name.CStr()));
        return -1;
    }
    // The separator after the digits goes with them.
    if (end < length)
        ++end;
    // For "PRE-ACT2-door": at is 4, the digits end at 8, the "-" moves end to 9, and erasing five
    // characters leaves "PRE-door". With the digits at the end of name there is no separator left
    // to take.
    name.Erase(at, end - at);
    return number;
}

TString MakeParticleScriptPath(const TString& name, const TString& folder)
{
    return folder + name + ".lua";
}

TString MakeSceneFxScriptPath(const TString& name)
{
    return TString("fx/scenefx/") + name + ".lua";
}

} // namespace TS50
