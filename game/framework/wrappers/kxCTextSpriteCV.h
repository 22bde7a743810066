#pragma once

// A framework text sprite over an engine text sprite on layer 1. Its position is the
// horizontal centre of the text box whatever the alignment: the engine draws a left-aligned
// box from its anchor and a right-aligned one up to it, so the anchor is moved by half the box.

#include "core/sprites/TTextSprite.h"
#include "game/framework/TextSpriteDesc.h"
#include "game/framework/kxITextSprite.h"

namespace TS50
{

class kxCTextSpriteCV : public kxITextSprite
{
public:
    explicit kxCTextSpriteCV(const TextSpriteDesc& desc);
    ~kxCTextSpriteCV() override;

    // Text keeps the size of its box.
    void SetScale(float) override {}
    unsigned GetHeight() override { return unsigned(mHeight); }
    unsigned GetWidth() override { return unsigned(mWidth); }
    int GetLayer() override;
    void SetLayer(int layer) override;
    void SetPosition(const TVec2i& position) override;
    // Where the engine anchors the box (for a left-aligned box its left edge).
    TVec2i GetPosition() override;
    void SetColour(std::shared_ptr<kxIColour> colour) override;
    void SetVisible(bool visible) override;
    // Answers false always: callers that show text keep track themselves.
    bool IsVisible() override { return false; }
    bool IsInScene() override;
    void RemoveFromScene() override;
    void AddToScene() override;
    void Update(int) override {}
    void Reset() override {}

    int GetTextWidth() override;
    void SetText(TString text) override;
    TString GetText() override;
    // The font is fixed when the sprite is made.
    void SetFont(std::shared_ptr<kxIFont>) override {}
    void SetAlignment(int horizontal) override;

    const TTextSpritePtr& GetEngineSprite() const { return mSprite; }

private:
    TTextSpritePtr mSprite;
    int mWidth;
    int mHeight;
};

} // namespace TS50
