#pragma once

// A panel that shows the particle effect of its "lua" script ("ParticlePanel"). Moving it
// with MoveTo parks it at (-512, -384), whatever the target: effects are placed in screen
// coordinates through SetPosition only.

#include "game/framework/gui/kxIWindowElement.h"

#include <memory>

namespace TS50
{

class kxIParticleSprite;

class kxCParticlePanel : public kxIWindowElement
{
public:
    static constexpr const char* kTypeName = "ParticlePanel";
    static unsigned StaticTypeId();

    kxCParticlePanel(kxCWindow* parent, bool modal);

    unsigned GetTypeId() override { return StaticTypeId(); }
    void GetTypeName(std::string& out) override { out = kTypeName; }
    kxISpriteBase* GetMainSprite() override;

    void LoadAttributes(kxCAttributeSet* attributes) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    void MoveTo(const TVec2i& position) override;
    void SetPosition(const TVec2i& position) override;

    const std::shared_ptr<kxIParticleSprite>& GetSprite() const { return mSprite; }

private:
    std::shared_ptr<kxIParticleSprite> mSprite;
};

} // namespace TS50
