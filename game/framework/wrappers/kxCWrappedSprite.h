/*
 * A base template that forwards the sprite interface to an engine sprite through the spritewrap
 * helpers, holding the sprite by shared pointer and keeping the scale and position it last set.
 * Derived wrappers hand the engine sprite to the protected constructor. SetScale and SetPosition
 * store their values so that Rebuild can redo the transform from both. Update and Reset do nothing
 * here.
 */
#pragma once

// The shared half of the particle and animated sprite wrappers: one engine sprite placed at
// the wrapper's position with one uniform scale, tinted without touching its opacity, and
// taken out of the scene when the wrapper goes.

#include "core/platform/TVec.h"
#include "game/framework/wrappers/SpriteWrapping.h"

#include <memory>

namespace TS50
{

template <class Interface, class EngineSprite> class kxCWrappedSprite : public Interface
{
public:
    ~kxCWrappedSprite() override { spritewrap::Detach(mSprite); }

    void SetScale(float scale) override
    {
        mScale = scale;
        Rebuild();
    }
    unsigned GetHeight() override { return spritewrap::DrawableHeight(mSprite.get()); }
    unsigned GetWidth() override { return spritewrap::DrawableWidth(mSprite.get()); }
    int GetLayer() override { return spritewrap::Layer(mSprite.get()); }
    void SetLayer(int layer) override { spritewrap::SetLayer(mSprite.get(), layer); }
    void SetPosition(const TVec2i& position) override
    {
        // The z of 1 matches the starting mPosition. Rebuild uses this stored position, so a later
        // SetScale keeps the sprite where SetPosition put it. GetPosition reads the sprite
        // instead.
        mPosition = TVec3(float(position.x), float(position.y), 1.0f);
        spritewrap::SetTranslation(mSprite.get(), mPosition);
    }
    TVec2i GetPosition() override { return spritewrap::Translation(mSprite.get()); }
    void SetColour(std::shared_ptr<kxIColour> colour) override
    {
        spritewrap::SetColour(mSprite.get(), colour.get(), false);
    }
    void SetVisible(bool visible) override { spritewrap::SetVisible(mSprite.get(), visible); }
    bool IsVisible() override { return spritewrap::IsVisible(mSprite.get()); }
    bool IsInScene() override { return spritewrap::IsInScene(mSprite.get()); }
    void RemoveFromScene() override { spritewrap::Detach(mSprite); }
    void Update(int) override {}
    void Reset() override {}

    const std::shared_ptr<EngineSprite>& GetEngineSprite() const { return mSprite; }
    float GetScale() const { return mScale; }

protected:
    explicit kxCWrappedSprite(std::shared_ptr<EngineSprite> sprite) : mSprite(std::move(sprite)) {}

    // Rotation is always 0 and both axes take mScale.
    void Rebuild() { spritewrap::Rebuild(mSprite.get(), mPosition, 0.0f, mScale, mScale); }

    float mScale = 1.0f;
    TVec3 mPosition{0.0f, 0.0f, 1.0f};
    std::shared_ptr<EngineSprite> mSprite;
};

} // namespace TS50
