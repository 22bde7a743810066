/*
 * Holds an entity's sprite and position, and turns the sprite each frame towards a target angle.
 * ChooseTurnDirection picks the sign of the shorter way. Update then moves the angle by speed
 * times elapsed time, snaps it to the target once it is within one step, and wraps it into [0,
 * 2π). Load only stores a position; PostLoad applies it through MoveTo once every entity has been
 * read. Clones share the same sprite object.
 */
#include "game/entities/kxCSpriteComponent.h"

#include "game/entities/SaveLines.h"

#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <cmath>

namespace TS50
{

void kxCSpriteComponent::Update(int ms)
{
    if (angle == targetAngle)
        return;
    const float step = turnSpeed * turnDirection * static_cast<float>(ms);
    const float reach = std::fabs(step);
    // Example at turnSpeed 0.0062831854 and 16 ms, a step of about 0.1005: going up from angle 6.0
    // to target 0.2 is 0.483 away, so the angle moves to 6.10, then 6.20, then wraps from 6.30 to
    // 0.018. From there the plain distance branch takes over: 0.182, then 0.081, which is within
    // reach and snaps to 0.2.
    if (turnDirection > 0 && targetAngle < angle)
    {
        // Turning up past 2π to a target below the angle.
        if (std::fabs(targetAngle + kTwoPi - angle) <= reach)
            angle = targetAngle;
    }
    else
    {
        // Turning down past 0 to a target above the angle, or straight towards it.
        const float distance = (turnDirection < 0 && targetAngle > angle)
                                   ? std::fabs(targetAngle - (angle + kTwoPi))
                                   : std::fabs(targetAngle - angle);
        if (distance <= reach)
            angle = targetAngle;
    }
    if (angle != targetAngle)
    {
        angle += step;
        if (angle < 0)
            angle += kTwoPi;
        else if (angle >= kTwoPi)
            angle -= kTwoPi;
    }
    if (sprite)
        sprite->SetRotation(angle);
}

void kxCSpriteComponent::ChooseTurnDirection()
{
    const float diff = targetAngle - angle;
    // Example: angle 0.2 and target 6.0 give a diff of 5.8 and first +1; 5.8 exceeds π, so it
    // flips to -1 and turns down through 0. Equal angles give -1.
    turnDirection = diff <= 0 ? -1.0f : 1.0f;
    if (std::fabs(diff) > kPi)
        turnDirection = -turnDirection;
}

void kxCSpriteComponent::Save(TString& text)
{
    if (sprite)
        text += TString::Format("%d,%d\n", position.x, position.y);
    else
        text += "0,0\n";
}

bool kxCSpriteComponent::Load(TString& text)
{
    // Parsed from a copy, so on failure both text and loadedPosition stay as they were.
    TString rest = text;
    int x = 0;
    int y = 0;
    if (!TakeInt(",", rest, x) || !TakeInt("\n", rest, y))
    {
        LogBadSaveLines("kxCSpriteComponent", "lacks its \"x,y\" line");
        return false;
    }
    text = rest;
    loadedPosition = {x, y};
    return true;
}

void kxCSpriteComponent::PostLoad()
{
    if (sprite)
        MoveTo(loadedPosition);
}

kxIComponent* kxCSpriteComponent::Clone(kxIEntity* newOwner)
{
    auto* clone = new kxCSpriteComponent(newOwner);
    // The shared_ptr is copied, so both components drive one sprite; angle, turning and position
    // start at their defaults.
    clone->sprite = sprite;
    clone->homePosition = homePosition;
    return clone;
}

bool kxCSpriteComponent::IsShown() const
{
    return sprite && sprite->IsInScene();
}

void kxCSpriteComponent::Hide()
{
    if (IsShown())
        sprite->RemoveFromScene();
}

void kxCSpriteComponent::Show()
{
    if (sprite && !sprite->IsInScene())
        sprite->AddToScene();
}

void kxCSpriteComponent::CreateBlankSprite(int width, int height, bool /*notBackground*/)
{
    sprite = kxCPlatformCV::CreateSprite();
    sprite->CreateFromTexture(width, height, 0);
}

void kxCSpriteComponent::LoadImage(const TString& file, int layer, int /*flags*/)
{
    sprite = kxCPlatformCV::CreateSprite();
    sprite->Load(file.CStr(), layer);
}

void kxCSpriteComponent::SetImage(const TString& file)
{
    if (sprite)
        sprite->SetTexture(file.CStr());
}

void kxCSpriteComponent::SetColour(std::shared_ptr<kxIColour> colour)
{
    if (sprite)
        sprite->SetColour(std::move(colour));
}

void kxCSpriteComponent::MoveTo(const TVec2i& to)
{
    position = to;
    if (sprite)
        sprite->SetPosition(to);
}

} // namespace TS50
