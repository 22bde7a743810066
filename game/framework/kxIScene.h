#pragma once

// The game scene: one engine sprite tree under which every framework sprite that is shown
// hangs, drawn once per frame. A playing movie can take over the whole draw.

namespace TS50
{

class kxIMovie;
class kxIParticleSprite;
class kxIAnimatingSprite;
class kxITextSprite;
class kxISprite;

class kxIScene
{
public:
    virtual void ClearDrawOverride() {}
    virtual void SetDrawOverride(kxIMovie*) {}
    // Each add and remove takes the framework sprite of that kind; a sprite of another
    // implementation, or one without an engine sprite, is ignored.
    virtual void RemoveParticleSprite(kxIParticleSprite*) {}
    virtual void AddParticleSprite(kxIParticleSprite*) {}
    virtual void RemoveAnimatingSprite(kxIAnimatingSprite*) {}
    virtual void AddAnimatingSprite(kxIAnimatingSprite*) {}
    virtual void RemoveTextSprite(kxITextSprite*) {}
    virtual void AddTextSprite(kxITextSprite*) {}
    virtual void RemoveSprite(kxISprite*) {}
    virtual void AddSprite(kxISprite*) {}
    virtual void ReservedA(void*) {}
    virtual void ReservedB(void*) {}
    virtual void Update(int) {}
    virtual void Draw() {}
    virtual void ReservedC(void*, void*, void*) {}
    virtual ~kxIScene() = default;
};

// The scene framework sprites join on AddToScene: the window manager's, which installs it
// when it is given the scene and clears it (null) when it lets go.
void SetGameScene(kxIScene* scene);
kxIScene* GetGameScene();

} // namespace TS50
