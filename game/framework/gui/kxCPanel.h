#pragma once

// An image panel ("Panel"): shows its "image" on its layer and takes the image's size, so a
// layout "width" does not change an image panel.

#include "game/framework/gui/kxIWindowElement.h"

#include <memory>

namespace TS50
{

class kxISprite;

class kxCPanel : public kxIWindowElement
{
public:
    static constexpr const char* kTypeName = "Panel";
    static unsigned StaticTypeId();

    kxCPanel(kxCWindow* parent, bool modal);

    unsigned GetTypeId() override { return StaticTypeId(); }
    void GetTypeName(std::string& out) override { out = kTypeName; }
    kxISpriteBase* GetMainSprite() override;

    void LoadAttributes(kxCAttributeSet* attributes) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    void MoveTo(const TVec2i& position) override;
    void SetPosition(const TVec2i& position) override;

    void LoadTexture(TString image, int layer, bool hitMap);
    // Shows another image on the same layer and place, taking its size; nothing for a panel
    // without an image.
    void ReplaceTexture(TString image);

    const std::shared_ptr<kxISprite>& GetImage() const { return mImage; }

private:
    std::shared_ptr<kxISprite> mImage;
};

} // namespace TS50
