/*
 * Turns an inventory item's entity name into its part count, tool flag, display name and icon
 * paths, and saves or loads its counters and flags as six lines. Init runs ParsePartCount first.
 * GetItemName and the icon paths read partCount and partsHeld, so the name keeps its suffix until
 * every part is held.
 */
#include "game/entities/kxCInventoryComponent.h"

#include "game/entities/ItemNames.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "core/platform/Log.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/wrappers/kxCFileCV.h"

namespace TS50
{

namespace
{

// Empty text counts as all digits.
bool IsAllDigits(const TString& text)
{
    for (const char* p = text.CStr(); *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

} // namespace

void kxCInventoryComponent::Init()
{
    ParsePartCount();
    // The tool prefix is matched anywhere in the full name, not only at its start.
    if (FindSubstring(GetEntityName(GetOwner()), ToolPrefix) >= 0)
        isTool = true;
}

void kxCInventoryComponent::ParsePartCount()
{
    TString rest = GetEntityName(GetOwner());
    StripNamePrefix(rest);
    // Only the text after the first dash of the stripped name is read. "gem-3" gives partCount 3
    // and partsHeld 1, while "old-key" or "gem-3-b" leave partCount at -1.
    const int dash = FindSubstring(rest, "-");
    if (dash < 0)
        return;
    rest.Erase(0, dash + 1);
    if (!IsAllDigits(rest))
        return;
    int count = 0;
    // A trailing dash leaves empty text, which skips ParseInt and gives partCount 0, a count that
    // GetItemName treats as complete.
    if (rest.IsNotEmpty() && !ParseInt(rest, count))
    {
        DebugLog(TString::Format("Inventory item \"%s\": part count too large; a single item",
                                 GetEntityName(GetOwner()).CStr()));
        return;
    }
    partCount = count;
    partsHeld = 1;
}

TString kxCInventoryComponent::GetItemName() const
{
    TString name = GetEntityName(GetOwner());
    StripNamePrefix(name);
    // A partCount of -1 means the item has no parts. For "gem-3" with all 3 parts held, everything
    // from the last dash on is cut, leaving "gem"; with only 1 held, the name stays "gem-3".
    const bool complete = partCount != -1 && (partCount == 0 || partCount == partsHeld);
    if (complete)
    {
        const int lastDash = FindLast(name, "-");
        if (lastDash >= 0)
            name.Erase(lastDash, name.Length() - lastDash);
    }
    return name;
}

TString kxCInventoryComponent::GetIconPath() const
{
    return TString("inventoryIcons/") + GetItemName() + ".png";
}

TString kxCInventoryComponent::GetIconImagePath(bool alternate) const
{
    TString path = GetIconPath();
    // The extension is cut at the last dot so that "C" goes before it, and
    // "inventoryIcons/gem.png" becomes "inventoryIcons/gemC.png".
    const int dot = FindLast(path, ".");
    if (dot >= 0)
        path.Erase(dot, path.Length() - dot);
    if (alternate)
        path += "C";
    return path + ".png";
}

void kxCInventoryComponent::SetIconImage(bool alternate)
{
    const TString path = GetIconImagePath(alternate);
    kxCSpriteComponent* sprite = nullptr;
    if (kxCFileCV::Exists(path, false) && GetComponent(GetOwner(), sprite))
        sprite->SetImage(path);
}

void kxCInventoryComponent::MarkUsed()
{
    if (!isTool)
        usedUp = true;
}

void kxCInventoryComponent::Save(TString& text)
{
    text += TString::Format("%d\n%d\n", partCount, partsHeld);
    WriteBoolLine(reserved, text);
    WriteBoolLine(usedUp, text);
    WriteBoolLine(isTool, text);
    WriteBoolLine(collected, text);
}

bool kxCInventoryComponent::Load(TString& text)
{
    // Reads in the order Save writes. The first missing or unreadable line stops the chain and
    // fails the load.
    if (TakeInt("\n", text, partCount) && TakeInt("\n", text, partsHeld) &&
        ReadBoolLine(text, reserved) && ReadBoolLine(text, usedUp) && ReadBoolLine(text, isTool) &&
        ReadBoolLine(text, collected))
        return true;
    LogBadSaveLines("kxCInventoryComponent", "lacks some of its six lines");
    return false;
}

kxIComponent* kxCInventoryComponent::Clone(kxIEntity* newOwner)
{
    auto* clone = new kxCInventoryComponent(newOwner);
    clone->usedUp = usedUp;
    clone->isTool = isTool;
    clone->reserved = reserved;
    clone->partCount = partCount;
    clone->partsHeld = partsHeld;
    return clone;
}

} // namespace TS50
