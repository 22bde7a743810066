#pragma once

// A framework image sprite: an engine sprite showing one rectangle of a framework texture,
// with the position, scale and rotation the game gave it.

#include "core/platform/TVec.h"
#include "core/sprites/TSprite.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCTextureCV.h"

namespace TS50
{

class kxCSpriteCV : public kxISprite
{
public:
    kxCSpriteCV() = default;
    ~kxCSpriteCV() override;

    void SetScale(float scale) override;
    unsigned GetHeight() override;
    unsigned GetWidth() override;
    int GetLayer() override;
    void SetLayer(int layer) override;
    void SetPosition(const TVec2i& position) override;
    TVec2i GetPosition() override;
    void SetColour(std::shared_ptr<kxIColour> colour) override;
    void SetVisible(bool visible) override;
    bool IsVisible() override;
    bool IsInScene() override;
    void RemoveFromScene() override;
    void AddToScene() override;
    void Update(int) override {}
    void Reset() override {}

    void SetFiltered(bool filtered) override;
    void SetSourceRect(int x, int y, int w, int h) override;
    void SwapTextures(std::shared_ptr<kxCSpriteCV> other) override;
    void SetPixels(const unsigned char* rgba, size_t byteCount) override;
    void SetHeight(int pixels) override;
    void SetWidth(int pixels) override;
    void Rotate(float delta) override;
    void SetRotation(float radians) override;
    bool HitTest(const TVec2i& point, int alphaThreshold, bool evenIfNotInScene) override;
    void SetTexture(std::string name) override;
    void CreateFromTexture(int width, int height, int layer) override;
    void Load(std::string name, int layer, bool hitMap = false) override;

    const TSpritePtr& GetEngineSprite() const { return mSprite; }
    const kxCTexturePtr& GetTexture() const { return mTexture; }
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    float GetRotation() const { return mRotation; }
    // 0 filtered, 2 unfiltered, -1 (the default) as the parent draws.
    int GetFilter() const { return mFilter; }

private:
    void Rebuild();
    // The engine sprite shows the texture's rectangle of its engine texture.
    void ShowTexture();

    kxCTexturePtr mTexture;
    TSpritePtr mSprite;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mRotation = 0.0f;
    TVec3 mPosition{0.0f, 0.0f, 1.0f};
    int mFilter = -1;
};

} // namespace TS50
