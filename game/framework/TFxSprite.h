#pragma once

// A sprite that shows one particle effect. It tells the effect where its emitter is ("dLocus")
// and which way is up ("dUp") from where the sprite was last drawn, and draws the particles
// between its children. TFxSpriteAnimTask advances every registered effect in fixed steps.

#include "core/platform/TString.h"
#include "core/platform/TVec.h"
#include "core/sprites/TSprite.h"
#include "core/sprites/particles/TLuaParticleSystem.h"
#include "core/sprites/particles/TParticleFunction.h"

#include <memory>

namespace TS50
{

class TFxSpriteAnimTask;

// An emitter value the sprite keeps up to date and effect expressions read.
class TEmitterValue : public TParticleFunction
{
public:
    explicit TEmitterValue(TVec2 initial) : value(initial) {}
    uint8_t GetResultSize(uint8_t, const uint8_t*) const override { return 2; }
    bool Evaluate(TParticleStack& members, TParticleContext& context) override;

    TVec2 value;
};

class TEmitterLocus : public TEmitterValue
{
public:
    static TClassId ClassId();
    TEmitterLocus() : TEmitterValue({400.0f, 300.0f}) {}
    const char* GetClassName() const override { return "TEmitterLocus"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TParticleFunction::IsKindOf(id);
    }
};

class TEmitterUp : public TEmitterValue
{
public:
    static TClassId ClassId();
    TEmitterUp() : TEmitterValue({0.0f, -1.0f}) {}
    const char* GetClassName() const override { return "TEmitterUp"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TParticleFunction::IsKindOf(id);
    }
};

class TFxSprite : public TSprite
{
public:
    static TClassId ClassId();

    explicit TFxSprite(int layer);
    ~TFxSprite() override;

    const char* GetClassName() const override { return "TFxSprite"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TSprite::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    void Draw(const TDrawSpec& parent, int depth) override;

    // Restart empties the effect and waits for the next draw; a non-empty spec loads that
    // effect and registers the sprite with task (null: the shared task). False when the
    // effect does not load.
    static bool AttachAnimTask(TFxSpriteAnimTask* task, TFxSprite* sprite, TString spec,
                               bool restart);

    TLuaParticleSystem& GetSystem() { return mSystem; }
    TEmitterLocus& GetLocus() { return mLocus; }
    TEmitterUp& GetUp() { return mUp; }
    const TString& GetSpec() const { return mSpec; }
    const TString& GetFolder() const { return mFolder; }
    bool IsDrawn() const { return mDrawn; }

    TVec3 mParticleOffset{0.0f, 0.0f, 0.0f};

private:
    friend std::shared_ptr<TFxSprite> CreateFxSprite(int, TString, TFxSpriteAnimTask*, TVec2);

    // Defines "CreateFx" (bound to this sprite) and "gParent" in the effect's Lua state. The
    // binding is weak: with one Lua state shared by every effect, a call after this sprite
    // has gone does nothing.
    void DefineScriptGlobals();

    TEmitterLocus mLocus;
    TEmitterUp mUp;
    TLuaParticleSystem mSystem;
    TString mSpec;
    TString mFolder;
    bool mDrawn = false;
};

using TFxSpritePtr = std::shared_ptr<TFxSprite>;

// A new effect sprite on layer with its emitter at locus; a non-empty spec is loaded and
// registered with task (null: the shared task).
TFxSpritePtr CreateFxSprite(int layer, TString spec, TFxSpriteAnimTask* task, TVec2 locus);

} // namespace TS50
