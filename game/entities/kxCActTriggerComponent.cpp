#include "game/entities/kxCActTriggerComponent.h"

#include "game/entities/ItemNames.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCAttributeSet.h"

#include <cstdint>

namespace TS50
{

namespace
{

// A token holding "ACT" loses its first three characters.
TString StripActTag(const TString& token)
{
    return FindSubstring(token, "ACT") >= 0 ? token.Substring(3) : token;
}

// The act of a token (n or ACT<n>): its leading digits after the "ACT". -1 for a token with no
// digits there, so that an empty list or a damaged token is in no act rather than in act 0.
int64_t ActOfToken(const TString& token)
{
    const TString stripped = StripActTag(token);
    const char* p = stripped.CStr();
    if (*p < '0' || *p > '9')
        return -1;
    int64_t act = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        act = act * 10 + (*p - '0');
        if (act > UINT32_MAX)
            return -1;
    }
    return act;
}

// Calls fn on each '-'-separated token of list in order until it answers true.
template <class Fn> bool AnyToken(const TString& list, Fn fn)
{
    int start = 0;
    const int length = list.Length();
    while (start <= length)
    {
        int dash = list.Find(TString("-"), 0, start);
        if (dash < 0)
            dash = length;
        if (fn(list.Substring(start, dash - start)))
            return true;
        start = dash + 1;
    }
    return false;
}

} // namespace

bool ActTokenIs(const TString& token, int act)
{
    return act >= 0 && ActOfToken(token) == act;
}

bool IsEntityInAct(const kxIEntity* entity, int act)
{
    kxCActTriggerComponent* trigger = nullptr;
    return !GetComponent(entity, trigger) || trigger->IsInAct(act);
}

bool kxCActTriggerComponent::IsInAct(int act) const
{
    return AnyToken(actList, [act](const TString& token) { return ActTokenIs(token, act); });
}

void kxCActTriggerComponent::AddAct(const TString& token)
{
    const int64_t act = ActOfToken(token);
    if (act < 0 || act > INT32_MAX || IsInAct(static_cast<int>(act)))
        return;
    const TString stripped = StripActTag(token);
    actList = actList.IsEmpty() ? stripped : actList + "-" + stripped;
}

void kxCActTriggerComponent::CopyActsFrom(const kxCActTriggerComponent& source)
{
    if (source.actList.IsEmpty())
        return;
    AnyToken(source.actList,
             [this](const TString& token)
             {
                 AddAct(token);
                 return false;
             });
}

void kxCActTriggerComponent::LoadActList(kxCAttributeSet* levelSettings)
{
    if (actList.IsNotEmpty() || !levelSettings)
        return;
    const TString name = GetEntityName(GetOwner());
    const int lastDash = FindLast(name, "-");
    actList = levelSettings->GetString(lastDash >= 0 ? name.Substring(lastDash + 1) : name);
}

void kxCActTriggerComponent::Save(TString& text)
{
    text += actList + "\n";
}

bool kxCActTriggerComponent::Load(TString& text)
{
    if (TakeLine(text, actList))
        return true;
    LogBadSaveLines("kxCActTriggerComponent", "lacks its act list line");
    return false;
}

kxIComponent* kxCActTriggerComponent::Clone(kxIEntity* newOwner)
{
    auto* clone = new kxCActTriggerComponent(newOwner);
    clone->actList = actList;
    return clone;
}

} // namespace TS50
