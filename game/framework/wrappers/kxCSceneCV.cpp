/*
 * Keeps the game's current scene in a file-level pointer set by SetGameScene. It implements the
 * scene as one root engine sprite whose children are the engine sprites of this platform's
 * wrappers. Each typed Add and Remove pair recovers the engine sprite by dynamic_cast. Draw hands
 * the whole frame to a movie while one is the override.
 */
#include "game/framework/wrappers/kxCSceneCV.h"

#include "core/sprites/TSpriteTransform.h"
#include "game/framework/kxIMovie.h"
#include "game/framework/wrappers/kxCAnimatingSpriteCV.h"
#include "game/framework/wrappers/kxCParticleSpriteCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"
#include "game/framework/wrappers/kxCTextSpriteCV.h"

namespace TS50
{
namespace
{

// Not owned; null until SetGameScene, and while it is null the wrappers' AddToScene calls do
// nothing.
kxIScene* gGameScene = nullptr;

// The engine sprite of a wrapper of this platform, or null.
template <class Wrapper, class Interface> TSpritePtr EngineSpriteOf(Interface* sprite)
{
    // A sprite of another implementation, or null, gives an empty pointer, which Add and Remove
    // then skip.
    auto* wrapper = dynamic_cast<Wrapper*>(sprite);
    return wrapper ? TSpritePtr(wrapper->GetEngineSprite()) : TSpritePtr();
}

} // namespace

void SetGameScene(kxIScene* scene)
{
    gGameScene = scene;
}

kxIScene* GetGameScene()
{
    return gGameScene;
}

kxCSceneCV::kxCSceneCV() : mRoot(TSprite::Create(0)) {}

void kxCSceneCV::Add(const TSpritePtr& sprite)
{
    // A sprite under another parent moves here.
    if (sprite)
        mRoot->AddChild(sprite);
}

void kxCSceneCV::Remove(const TSpritePtr& sprite)
{
    if (sprite)
        mRoot->RemoveChild(sprite);
}

void kxCSceneCV::RemoveParticleSprite(kxIParticleSprite* sprite)
{
    Remove(EngineSpriteOf<kxCParticleSpriteCV>(sprite));
}

void kxCSceneCV::AddParticleSprite(kxIParticleSprite* sprite)
{
    Add(EngineSpriteOf<kxCParticleSpriteCV>(sprite));
}

void kxCSceneCV::RemoveAnimatingSprite(kxIAnimatingSprite* sprite)
{
    Remove(EngineSpriteOf<kxCAnimatingSpriteCV>(sprite));
}

void kxCSceneCV::AddAnimatingSprite(kxIAnimatingSprite* sprite)
{
    Add(EngineSpriteOf<kxCAnimatingSpriteCV>(sprite));
}

void kxCSceneCV::RemoveTextSprite(kxITextSprite* sprite)
{
    Remove(EngineSpriteOf<kxCTextSpriteCV>(sprite));
}

void kxCSceneCV::AddTextSprite(kxITextSprite* sprite)
{
    Add(EngineSpriteOf<kxCTextSpriteCV>(sprite));
}

void kxCSceneCV::RemoveSprite(kxISprite* sprite)
{
    Remove(EngineSpriteOf<kxCSpriteCV>(sprite));
}

void kxCSceneCV::AddSprite(kxISprite* sprite)
{
    Add(EngineSpriteOf<kxCSpriteCV>(sprite));
}

void kxCSceneCV::Draw()
{
    // While a movie overrides drawing, sprites stay attached to the root; they are only not drawn.
    if (mDrawOverride)
    {
        mDrawOverride->Draw();
        return;
    }
    // The same parent description the engine's hit test starts from.
    mRoot->Draw(ConstructSpriteTransform(TVec2(0, 0), 1.0f, 1.0f, 0), -1);
}

} // namespace TS50
