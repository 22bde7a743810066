#pragma once

// The entity's image and where it stands. A sprite turns towards a target angle at its turning
// speed, the short way round (the rotate mini-game drives this).

#include "game/entities/kxISceneComponent.h"

#include "game/framework/TVec2i.h"

#include <memory>

namespace TS50
{

class kxIColour;
class kxISprite;

class kxCSpriteComponent : public kxISceneComponent
{
    KX_COMPONENT_TYPE(kxCSpriteComponent)

public:
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kPi = 3.1415927f;

    using kxISceneComponent::kxISceneComponent;

    // The turning step.
    void Update(int ms) override;
    // "x,y" of the shown position; "0,0" without a sprite.
    void Save(TString& text) override;
    // Reads the position that PostLoad moves the sprite to.
    bool Load(TString& text) override;
    void PostLoad() override;
    // Shares the sprite and the home position; every other field starts afresh.
    kxIComponent* Clone(kxIEntity* newOwner) override;

    bool IsShown() const override;
    void Hide() override;
    void Show() override;

    // Sets the turn direction for the short way from angle to targetAngle.
    void ChooseTurnDirection();

    // A sprite of its own blank width x height texture on layer 0.
    void CreateBlankSprite(int width, int height, bool notBackground);
    // A sprite showing the image file on layer.
    void LoadImage(const TString& file, int layer, int flags);
    // The existing sprite takes the image of file.
    void SetImage(const TString& file);
    void SetColour(std::shared_ptr<kxIColour> colour);

    // Moves the entity: the position and the sprite.
    void MoveTo(const TVec2i& to);

    std::shared_ptr<kxISprite> sprite;
    TVec2i homePosition;
    TVec2i loadedPosition;
    TVec2i position;
    float angle = 0.0f;
    float targetAngle = 0.0f;
    float turnDirection = 0.0f;
    float turnSpeed = 0.0f;
};

} // namespace TS50
