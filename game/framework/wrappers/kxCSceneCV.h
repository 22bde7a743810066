#pragma once

// The scene over one engine root sprite on layer 0. Framework sprites join it as children of
// the root, which keeps them in layer order.

#include "core/sprites/TSprite.h"
#include "game/framework/kxIScene.h"

namespace TS50
{

class kxCSceneCV : public kxIScene
{
public:
    kxCSceneCV();

    void ClearDrawOverride() override { mDrawOverride = nullptr; }
    void SetDrawOverride(kxIMovie* movie) override { mDrawOverride = movie; }
    void RemoveParticleSprite(kxIParticleSprite* sprite) override;
    void AddParticleSprite(kxIParticleSprite* sprite) override;
    void RemoveAnimatingSprite(kxIAnimatingSprite* sprite) override;
    void AddAnimatingSprite(kxIAnimatingSprite* sprite) override;
    void RemoveTextSprite(kxITextSprite* sprite) override;
    void AddTextSprite(kxITextSprite* sprite) override;
    void RemoveSprite(kxISprite* sprite) override;
    void AddSprite(kxISprite* sprite) override;
    // Inside the renderer's 2D pass: the movie alone while one is the draw override, else
    // the whole tree in layer order.
    void Draw() override;

    const TSpritePtr& GetRoot() const { return mRoot; }
    kxIMovie* GetDrawOverride() const { return mDrawOverride; }

private:
    void Add(const TSpritePtr& sprite);
    void Remove(const TSpritePtr& sprite);

    TSpritePtr mRoot;
    kxIMovie* mDrawOverride = nullptr;
};

} // namespace TS50
