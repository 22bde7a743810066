/*
 * Wraps a particle sprite that the particle manager makes from the layout's "lua" attribute, and
 * passes scene and position calls to it before kxCWindow.
 */
#include "game/framework/gui/kxCParticlePanel.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxIParticleSprite.h"

namespace TS50
{

namespace
{

constexpr TVec2i kParked{-512, -384};

} // namespace

unsigned kxCParticlePanel::StaticTypeId()
{
    static const unsigned id = HashString(kTypeName);
    return id;
}

kxCParticlePanel::kxCParticlePanel(kxCWindow* parent, bool modal) : kxIWindowElement(parent, modal)
{
}

kxISpriteBase* kxCParticlePanel::GetMainSprite()
{
    return mSprite.get();
}

void kxCParticlePanel::LoadAttributes(kxCAttributeSet* attributes)
{
    // A null result leaves the panel without a sprite; every forwarding method checks for that.
    mSprite = kxCParticleManager::Instance()->CreateParticleSprite(attributes->GetString("lua"));
    // The layer applied is the value mLayer holds before kxCWindow::LoadAttributes runs.
    if (mSprite)
        mSprite->SetLayer(mLayer);
    kxCWindow::LoadAttributes(attributes);
}

void kxCParticlePanel::AddToScene()
{
    if (mSprite)
        mSprite->AddToScene();
    kxCWindow::AddToScene();
}

void kxCParticlePanel::RemoveFromScene()
{
    if (mSprite)
        mSprite->RemoveFromScene();
    kxCWindow::RemoveFromScene();
}

void kxCParticlePanel::MoveTo(const TVec2i&)
{
    if (mSprite)
        mSprite->SetPosition(kParked);
    // The window's own position is parked as well, so sprite and window both sit at kParked.
    kxCWindow::MoveTo(kParked);
}

void kxCParticlePanel::SetPosition(const TVec2i& position)
{
    if (mSprite)
        mSprite->SetPosition(position);
    kxCWindow::SetPosition(position);
}

} // namespace TS50
