#include "game/entities/LayerSetup.h"

#include "game/entities/EntityPasses.h"
#include "game/entities/ItemNames.h"
#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/TextHelpers.h"

#include <algorithm>

namespace TS50
{

namespace
{

// Takes mark off the front of name; true when it was there.
bool TakeLeadingMark(TString& name, int mark)
{
    if (name.IsEmpty() || name.CharAt(0) != mark)
        return false;
    name.Erase(0, 1);
    return true;
}

void SetFlag(kxCAttributeComponent* attributes, const char* key, bool value)
{
    attributes->AddBoolAttribute(key, value);
    attributes->SetBoolAttribute(key, value);
}

kxCActTriggerComponent* AddActTrigger(kxIEntity* entity, const TString& actList)
{
    if (!entity)
        return nullptr;
    auto* trigger = static_cast<kxCActTriggerComponent*>(
        entity->AddComponent(kxCActTriggerComponent::StaticTypeId()));
    if (!trigger)
        return nullptr;
    trigger->Init();
    trigger->actList = actList;
    return trigger;
}

// Takes "ACTX" (in no act) and the separator after it out of name; true when it was there.
bool EraseNoActTag(TString& name)
{
    const int at = FindSubstring(name, "ACT");
    if (at < 0 || name.CharAt(at + 3) != 'X')
        return false;
    name.Erase(at, std::min(5, name.Length() - at));
    return true;
}

} // namespace

void InitEntityFromLayer(const TString& layerName, const TString& folder, kxIEntity* entity)
{
    if (!entity)
        return;
    TString sceneFolder = folder;
    const int split = FindSubstring(sceneFolder, "split");
    if (split >= 0)
        sceneFolder.Erase(split, sceneFolder.Length() - split);

    kxCAttributeComponent* attributes = nullptr;
    if (GetComponent(entity, attributes))
    {
        TString name = layerName;
        SetFlag(attributes, "unLinked", TakeLeadingMark(name, '-'));
        SetFlag(attributes, "remain", TakeLeadingMark(name, '+'));
        ParseActTag(name, entity);
        attributes->AddStringAttribute("name", name, true);
        attributes->SetName(name);
        SetFlag(attributes, "picked", false);
        attributes->AddStringAttribute("folder", sceneFolder, true);
    }
    if (sceneFolder.IsNotEmpty())
    {
        AttachAnimationIfPresent(sceneFolder, entity);
        AttachParticleIfPresent(entity, sceneFolder);
    }
    kxIEntity::FncComponentInit init;
    entity->ForEachComponent(init);

    kxCParticleComponent* particle = nullptr;
    if (GetComponent(entity, particle) && !particle->sprite)
        delete DetachParticleComponent(entity);
}

void ParseActTag(TString& name, kxIEntity* entity)
{
    const int act = ExtractTaggedNumber("ACT", name);
    if (act >= 0)
    {
        AddActTrigger(entity, TString::Format("%d", act));
        return;
    }
    if (EraseNoActTag(name))
        AddActTrigger(entity, TString());
}

void NormaliseEntityName(TString& name)
{
    TakeLeadingMark(name, '-');
    TakeLeadingMark(name, '+');
    // The entity lost its tag when it was set up, whichever kind it was: the look-up by this
    // name must find it again when a saved level is restored.
    if (ExtractTaggedNumber("ACT", name) < 0)
        EraseNoActTag(name);
}

} // namespace TS50
