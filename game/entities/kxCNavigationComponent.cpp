/*
 * Reads a navigation arrow's target and direction from the owner's name and the level settings,
 * then resolves the target for an act. InitLua fills target first and then direction;
 * GetTargetLevel reads only target. Save and Load keep both as two lines. Clone copies only the
 * target.
 */
#include "game/entities/kxCNavigationComponent.h"

#include "game/entities/ItemNames.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCAttributeSet.h"

namespace TS50
{

namespace
{

// With no settings set the lookup gives an empty target rather than failing.
TString SettingOf(const kxCAttributeSet* settings, const TString& key)
{
    return settings ? settings->GetString(key) : TString();
}

} // namespace

void kxCNavigationComponent::InitLua(kxCAttributeSet* levelSettings)
{
    ReadTarget(levelSettings);
    ReadDirection();
}

void kxCNavigationComponent::ReadTarget(kxCAttributeSet* levelSettings)
{
    TString key = GetEntityName(GetOwner());
    // The first lookup uses the name with its prefix stripped. If that finds nothing and the key
    // still holds a dash, it is stripped once more and the shorter key is tried.
    StripNamePrefix(key);
    target = SettingOf(levelSettings, key);
    if (target.IsEmpty() && FindSubstring(key, "-") >= 0)
    {
        StripNamePrefix(key);
        target = SettingOf(levelSettings, key);
    }
}

void kxCNavigationComponent::ReadDirection()
{
    TString prefix = GetEntityName(GetOwner());
    // Only the part before the first dash holds the letters. For example, "NAVSE-hall" gives the
    // prefix "NAVSE".
    const int dash = FindSubstring(prefix, "-");
    if (dash >= 0)
        prefix = prefix.Substring(0, dash);
    const int nav = FindSubstring(prefix, "NAV");
    if (nav < 0)
        return;
    // Skips the three letters of "NAV": "NAVSE" gives "SE".
    const TString letters = prefix.Substring(nav + 3);
    if (letters == "IN")
        direction = kIn;
    else if (letters == "W")
        direction = kWest;
    else if (letters == "E")
        direction = kEast;
    else
    {
        // Checks whether the letters contain an N or an S anywhere. Letters with neither, such as
        // "X", leave the direction unchanged.
        const bool north = FindSubstring(letters, "N") >= 0;
        if (!north && FindSubstring(letters, "S") < 0)
            return;
        if (letters.Length() == 1)
        {
            direction = north ? kNorth : kSouth;
            return;
        }
        // The character after the first decides the diagonal: "NW" gives kNorthWest and "SE" gives
        // kSouthEast. Any other second letter leaves the direction unchanged.
        const TString side = letters.Substring(1);
        if (side == "W")
            direction = north ? kNorthWest : kSouthWest;
        else if (side == "E")
            direction = north ? kNorthEast : kSouthEast;
    }
}

TString kxCNavigationComponent::GetTargetLevel(int act) const
{
    // Trace with target "hall-2ACTattic-3ACTX". In act 2 the entry "-2ACTattic" gives
    // "hall-ACTattic". In act 3 the entry ends in X, and act 1 has no entry, so both give "hall".
    const int firstDash = FindSubstring(target, "-");
    if (firstDash < 0)
        return target;
    const TString base = target.Substring(0, firstDash);
    TString rest = target.Substring(firstDash);
    const TString tag = TString::Format("-%dACT", act);
    const int tagAt = FindSubstring(rest, tag);
    if (tagAt < 0)
        return base;
    // Drops everything before this act's entry, so the entry starts with its own tag.
    rest.Erase(0, tagAt);
    // Only this act's entry: up to the next entry's dash.
    const int nextDash = rest.Find(TString("-"), 0, 1);
    if (nextDash > 0)
        rest = rest.Substring(0, nextDash);
    if (rest.CharAt(rest.Length() - 1) == 'X')
        return base;
    // Removes the "-<n>ACT" tag, leaving only the level name that is appended after "-ACT".
    rest.Erase(0, tag.Length());
    return TString::Format("%s-ACT%s", base.CStr(), rest.CStr());
}

void kxCNavigationComponent::Save(TString& text)
{
    // The direction is written as its enum number.
    text += target + "\n" + TString::Format("%d\n", direction);
}

bool kxCNavigationComponent::Load(TString& text)
{
    if (TakeLine(text, target) && TakeInt("\n", text, direction))
        return true;
    LogBadSaveLines("kxCNavigationComponent", "lacks its target or direction line");
    return false;
}

kxIComponent* kxCNavigationComponent::Clone(kxIEntity* newOwner)
{
    // The direction is not copied; the clone stays south until its own ReadDirection runs.
    auto* clone = new kxCNavigationComponent(newOwner);
    clone->target = target;
    return clone;
}

} // namespace TS50
