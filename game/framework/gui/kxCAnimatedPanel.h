#pragma once

// A panel that plays the "main" timeline of its "script" animation file ("AnimatedPanel").
// Its size is not taken from the animation.

#include "game/framework/gui/kxIWindowElement.h"

#include <memory>

namespace TS50
{

class kxIAnimatingSprite;

class kxCAnimatedPanel : public kxIWindowElement
{
public:
    static constexpr const char* kTypeName = "AnimatedPanel";
    static unsigned StaticTypeId();

    kxCAnimatedPanel(kxCWindow* parent, bool modal);

    unsigned GetTypeId() override { return StaticTypeId(); }
    void GetTypeName(std::string& out) override { out = kTypeName; }
    kxISpriteBase* GetMainSprite() override;

    void LoadAttributes(kxCAttributeSet* attributes) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    void MoveTo(const TVec2i& position) override;
    void SetPosition(const TVec2i& position) override;

    const std::shared_ptr<kxIAnimatingSprite>& GetSprite() const { return mSprite; }

private:
    std::shared_ptr<kxIAnimatingSprite> mSprite;
};

} // namespace TS50
