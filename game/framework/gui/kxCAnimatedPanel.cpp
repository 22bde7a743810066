/*
 * Wraps one animating sprite, made from the "script" attribute, as a window element. The sprite is
 * created when attributes load, joins or leaves the game scene along with the window, and follows
 * every move. Each scene call first checks IsInScene, so adds and removes are not repeated. The
 * call is skipped when there is no game scene.
 */
#include "game/framework/gui/kxCAnimatedPanel.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

namespace TS50
{

unsigned kxCAnimatedPanel::StaticTypeId()
{
    static const unsigned id = HashString(kTypeName);
    return id;
}

kxCAnimatedPanel::kxCAnimatedPanel(kxCWindow* parent, bool modal) : kxIWindowElement(parent, modal)
{
}

kxISpriteBase* kxCAnimatedPanel::GetMainSprite()
{
    return mSprite.get();
}

void kxCAnimatedPanel::LoadAttributes(kxCAttributeSet* attributes)
{
    // The sprite is made with mLayer as it stands before the base class loads its own attributes.
    mSprite = kxCPlatformCV::CreateAnimatingSprite(attributes->GetString("script"), mLayer);
    kxCWindow::LoadAttributes(attributes);
}

void kxCAnimatedPanel::AddToScene()
{
    // The sprite goes into the scene before the base window's own scene work.
    if (mSprite && !mSprite->IsInScene())
        if (kxIScene* scene = GetGameScene())
            scene->AddAnimatingSprite(mSprite.get());
    kxCWindow::AddToScene();
}

void kxCAnimatedPanel::RemoveFromScene()
{
    if (mSprite && mSprite->IsInScene())
        if (kxIScene* scene = GetGameScene())
            scene->RemoveAnimatingSprite(mSprite.get());
    kxCWindow::RemoveFromScene();
}

void kxCAnimatedPanel::MoveTo(const TVec2i& position)
{
    if (mSprite)
        mSprite->SetPosition(position);
    kxCWindow::MoveTo(position);
}

void kxCAnimatedPanel::SetPosition(const TVec2i& position)
{
    if (mSprite)
        mSprite->SetPosition(position);
    kxCWindow::SetPosition(position);
}

} // namespace TS50
