/*
 * Runs a join-the-dots dot. Select joins a dot once every earlier dot of its group is joined,
 * hiding its mask and, under the mask-reveal rule, the dot itself. A dot clicked out of order
 * either blinks for kBlinkMs under tip reset or, under full reset, sends every dot back. Update
 * drives the blink, and Select refuses every click while any dot blinks.
 */
#include "game/entities/kxCJoinTheDotsComponent.h"

#include "game/entities/MiniGamePieces.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/TextHelpers.h"

namespace TS50
{

namespace
{

// An entity without a sprite component is left as it is.
void ShowEntity(kxIEntity* entity, bool show)
{
    kxCSpriteComponent* sprite = nullptr;
    if (!GetComponent(entity, sprite))
        return;
    if (show)
        sprite->Show();
    else
        sprite->Hide();
}

} // namespace

void kxCJoinTheDotsComponent::ShowBlink(bool show)
{
    ShowEntity(GetOwner(), show);
    if (ruleFlags & kRuleMaskReveal)
        ShowEntity(mask, show);
}

void kxCJoinTheDotsComponent::Update(int ms)
{
    // A blinkTime of zero means no blink is running, so an idle dot does no work each frame.
    if (blinkTime == 0)
        return;
    blinkTime -= ms;
    if (blinkTime <= 0)
    {
        // Clamping to 0 ends the blink with the dot shown again, along with its mask under mask
        // reveal.
        blinkTime = 0;
        ShowBlink(true);
        return;
    }
    // The dot is visible while the remaining time shares any bit with kBlinkTurnMs. When that
    // value is a single bit, the dot flips every kBlinkTurnMs ms as the count falls.
    ShowBlink((blinkTime & kBlinkTurnMs) != 0);
}

void kxCJoinTheDotsComponent::Save(TString& text)
{
    SaveHome(text);
    WriteBoolLine(joined, text);
}

bool kxCJoinTheDotsComponent::Load(TString& text)
{
    // Home comes before the joined flag here, the reverse of the jigsaw's order. The text changes
    // only when both parts read.
    TString rest = text;
    TString joinedLine;
    if (!LoadHome(rest))
        return false;
    if (!TakeLine(rest, joinedLine))
    {
        LogBadSaveLines("kxCJoinTheDotsComponent", "lacks its joined line");
        return false;
    }
    text = rest;
    joined = joinedLine == "1";
    return true;
}

kxIComponent* kxCJoinTheDotsComponent::Clone(kxIEntity* newOwner)
{
    return new kxCJoinTheDotsComponent(newOwner);
}

void kxCJoinTheDotsComponent::SetRules(const unsigned char rules[5])
{
    // rules[2], rules[3] and rules[4] set full reset, tip reset and mask reveal; {0,0,1,1,0} sets
    // both reset flags.
    ruleFlags = (rules[2] ? kRuleFullReset : 0) | (rules[3] ? kRuleTipReset : 0) |
                (rules[4] ? kRuleMaskReveal : 0);
}

void kxCJoinTheDotsComponent::FindMask(const std::vector<kxIEntity*>& sceneEntities)
{
    TString name = GetEntityName(GetOwner());
    const int dash = FindSubstring(name, "-");
    // With no dash, the find gives -1 and nothing is erased. "DOT-7" looks for "MASK 7"; the first
    // match wins, and no match leaves mask unchanged.
    name.Erase(0, dash + 1);
    const TString maskName = TString("MASK ") + name;
    for (kxIEntity* entity : sceneEntities)
        if (GetEntityName(entity) == maskName)
        {
            mask = entity;
            return;
        }
}

void kxCJoinTheDotsComponent::Reveal()
{
    // The mask is hidden on every join, and the dot itself only under mask reveal.
    ShowEntity(mask, false);
    if (ruleFlags & kRuleMaskReveal)
        ShowEntity(GetOwner(), false);
}

bool kxCJoinTheDotsComponent::IsNextInOrder(const PieceGroups& groups) const
{
    return AreEarlierPiecesDone<kxCJoinTheDotsComponent>(
        groups, GetOwner(), [](const kxCJoinTheDotsComponent& dot) { return dot.joined; });
}

bool kxCJoinTheDotsComponent::AnyBlinking(const PieceGroups& groups)
{
    for (const auto& group : groups)
        for (kxIEntity* entity : group)
        {
            kxCJoinTheDotsComponent* dot = nullptr;
            if (GetComponent(entity, dot) && dot->blinkTime != 0)
                return true;
        }
    return false;
}

void kxCJoinTheDotsComponent::ResetAll(PieceGroups& groups)
{
    // Every dot is unjoined and shown. Each mask is shown again only when its own dot has mask
    // reveal.
    for (const auto& group : groups)
        for (kxIEntity* entity : group)
        {
            kxCJoinTheDotsComponent* dot = nullptr;
            if (!GetComponent(entity, dot))
                continue;
            dot->joined = false;
            ShowEntity(entity, true);
            if (dot->ruleFlags & kRuleMaskReveal)
                ShowEntity(dot->mask, true);
        }
}

bool kxCJoinTheDotsComponent::Select(PieceGroups& groups, kxIEntity* /*currentSelection*/,
                                     int /*toleranceX*/, int /*toleranceY*/)
{
    // A joined dot or any blink in progress refuses the click, so no other click goes through
    // while the tip plays.
    if (joined || AnyBlinking(groups))
        return false;
    if (!IsNextInOrder(groups))
    {
        // Tip reset wins over full reset when both are set.
        if (ruleFlags & kRuleTipReset)
            blinkTime = kBlinkMs;
        else if (ruleFlags & kRuleFullReset)
            ResetAll(groups);
        return false;
    }
    Reveal();
    joined = true;
    PlayPieceSound("audio/sfx/correct.ogg");
    return true;
}

} // namespace TS50
