/*
 * Reacts to collected roulette items. The constructor puts a FncCollect that points back at this
 * object into the global gRouletteAction slot, and the destructor empties the slot, so the functor
 * never outlives the action. For each collected item the functor reads the item's "name" and turns
 * it into a medal path with MedalFor. It then plays up to three medal effects, each skipped when
 * its file is missing. Last it passes the entity to ReportCollected with the HUD.
 */
#include "game/play/gamespecific/CRouletteEntityAction.h"

#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/play/gamespecific/CSecondryGUI.h"
#include "game/play/gamespecific/CollectHooks.h"

namespace TS50
{

namespace
{

// Blanks in item names become "_" in file names.
TString FileNameOf(const TString& name)
{
    // The replacement runs over the whole path: "fx/medals/Gold Star.lua" becomes
    // "fx/medals/Gold_Star.lua".
    TString file = name;
    ReplaceAll(file, " ", "_");
    return file;
}

template <class T> T* AddOrGet(kxIEntity* entity)
{
    // Yields null both when AddComponent returns null and when its component is not a T; callers
    // stop on null.
    return dynamic_cast<T*>(entity->AddComponent(T::StaticTypeId()));
}

} // namespace

CRouletteEntityAction::CRouletteEntityAction(kxCEntityManager* manager, CSecondryGUI* hud)
    : mEntityManager(manager)
{
    // reset drops any functor already in the slot, so a second live action replaces the first
    // one's, and destroying either one empties the slot.
    gRouletteAction.reset(new FncCollect(hud, this));
}

CRouletteEntityAction::~CRouletteEntityAction()
{
    gRouletteAction.reset();
}

TString CRouletteEntityAction::MedalFor(const TString& name)
{
    // The tag may stand anywhere in the name. The cut is made after the first dash of the whole
    // name: "TOT-gold" (dash at 3) gives "fx/medals/gold", and "TOTL-gold" (dash at 4) gives the
    // same.
    if (FindSubstring(name, "TOT-") < 0 && FindSubstring(name, "TOTL-") < 0)
        return TString();
    const int dash = FindSubstring(name, "-");
    return TString::Format("fx/medals/%s", name.Substring(dash + 1).CStr());
}

void CRouletteEntityAction::FncCollect::operator()(kxIEntity* entity)
{
    kxCAttributeComponent* attributes = nullptr;
    // Without an attribute component nothing happens, not even the HUD report.
    if (!GetComponent(entity, attributes))
        return;
    const TString medal = MedalFor(attributes->GetStringAttribute("name"));
    if (medal.IsNotEmpty())
    {
        PlayMedalAnimation(entity, medal);
        PlayMedalParticles(entity, medal);
        PlayMedalTrail(entity, medal, mHUD);
    }
    // Runs for every item with attributes, medal or not.
    ReportCollected(mHUD, entity);
}

void CRouletteEntityAction::PlayMedalAnimation(kxIEntity* entity, const TString& medal)
{
    kxCAttributeComponent* attributes = nullptr;
    // Only reached from operator() after it found the attributes, so the pointer is set.
    GetComponent(entity, attributes);
    const TString file = MakeAnimationFileName(medal, attributes->GetStringAttribute("folder"));
    if (!kxCFileCV::Exists(file, false))
        return;
    auto* animation = AddOrGet<kxCAnimatingSpriteComponent>(entity);
    if (!animation)
        return;
    // Init runs between Hide and Show, so it picks up the new file.
    animation->Hide();
    animation->active = true;
    animation->animationFile = file;
    animation->Init();
    animation->Show();
    kxCSpriteComponent* sprite = nullptr;
    // If either sprite is missing, the animation stays where Init put it.
    if (!animation->sprite || !GetComponent(entity, sprite))
        return;
    animation->sprite->SetPosition(sprite->position);
    // Only the first medal on an entity sets the remembered position; later medals keep it.
    if (!animation->hasRememberedPosition)
    {
        animation->rememberedX = sprite->position.x;
        animation->rememberedY = sprite->position.y;
        animation->hasRememberedPosition = true;
    }
}

void CRouletteEntityAction::PlayMedalParticles(kxIEntity* entity, const TString& medal)
{
    // "fx/medals/gold" gives "fx/medals/gold.lua".
    const TString script = FileNameOf(TString::Format("%s.lua", medal.CStr()));
    if (!kxCFileCV::Exists(script, false))
        return;
    auto* particles = AddOrGet<kxCParticleComponent>(entity);
    if (!particles)
        return;
    particles->Hide();
    particles->active = true;
    particles->scriptFile = script;
    particles->Init();
    particles->Show();
}

void CRouletteEntityAction::PlayMedalTrail(kxIEntity* entity, const TString& medal,
                                           CSecondryGUI* hud)
{
    const TString script = FileNameOf(TString::Format("%s_trail.lua", medal.CStr()));
    kxCMinigameSparkleComponent* sparkle = nullptr;
    // Unlike the animation and the particles, the sparkle component is not added here, so an
    // entity without one shows no trail.
    if (!kxCFileCV::Exists(script, false) || !GetComponent(entity, sparkle))
        return;
    // GetTrailTarget looks for "item1", "item3" or "item2" in the medal path. A path like
    // "fx/medals/gold" has none of them and gives (512,124). Without a HUD the trail goes to
    // (512,32).
    const TVec2i target = hud ? CSecondryGUI::GetTrailTarget(medal) : TVec2i(512, 32);
    sparkle->Play(script);
    sparkle->StartTrail(target.x, target.y);
}

} // namespace TS50
