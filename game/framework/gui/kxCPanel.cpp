/*
 * Shows a single sprite as an image panel, loaded from the layout's "image" attribute or on
 * demand. Each scene and position call goes to the sprite first and then to kxCWindow.
 * ReplaceTexture swaps in a new sprite and carries over the old one's position, layer and
 * top-screen depth.
 */
#include "game/framework/gui/kxCPanel.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include "core/platform/Log.h"

namespace TS50
{

unsigned kxCPanel::StaticTypeId()
{
    // The id is hashed from the type name once, on the first call.
    static const unsigned id = HashString(kTypeName);
    return id;
}

kxCPanel::kxCPanel(kxCWindow* parent, bool modal) : kxIWindowElement(parent, modal) {}

kxISpriteBase* kxCPanel::GetMainSprite()
{
    return mImage.get();
}

void kxCPanel::LoadAttributes(kxCAttributeSet* attributes)
{
    const TString image = attributes->GetString("image");
    if (image.IsNotEmpty())
    {
        // The hit map is on only when the attribute is exactly 1; without an "image" the panel has
        // no sprite, and every forwarding method skips it.
        LoadTexture(image, mLayer, attributes->GetInt("hitMap", 0) == 1);
        if (attributes->GetInt("topScreen", 0) != 0)
        {
            mImage->SetTopScreen();
            // The percentage becomes a fraction, so 50 gives a depth of 0.5.
            mImage->SetStereoDepth(attributes->GetInt("stereoDepthPercent", 0) / 100.0f);
        }
    }
    kxCWindow::LoadAttributes(attributes);
}

void kxCPanel::LoadTexture(TString image, int layer, bool hitMap)
{
    mLayer = layer;
    DebugLog(TString("Loading panel texture: ") + image);
    mImage = kxCPlatformCV::CreateSprite();
    mImage->Load(image.CStr(), layer, hitMap);
    // The window takes the loaded image's dimensions.
    SetSize(static_cast<int>(mImage->GetWidth()), static_cast<int>(mImage->GetHeight()));
}

void kxCPanel::ReplaceTexture(TString image)
{
    if (!mImage)
        return;
    DebugLog(TString("Replacing panel texture: ") + image);
    // The old sprite's state is read before mImage is reassigned, because the replacement starts
    // without any of it.
    const TVec2i position = mImage->GetPosition();
    const int layer = mImage->GetLayer();
    const bool topScreen = mImage->IsTopScreen();
    const float depth = mImage->GetStereoDepth();
    std::shared_ptr<kxISprite> replacement = kxCPlatformCV::CreateSprite();
    // The replacement is loaded without a hit map, whatever the first sprite used.
    replacement->Load(image.CStr(), layer, false);
    mImage = replacement; // the old sprite leaves the scene as it goes
    SetSize(static_cast<int>(mImage->GetWidth()), static_cast<int>(mImage->GetHeight()));
    if (topScreen)
    {
        mImage->SetTopScreen();
        mImage->SetStereoDepth(depth);
    }
    mImage->SetPosition(position);
    mImage->SetLayer(layer);
    mImage->AddToScene();
}

void kxCPanel::AddToScene()
{
    if (mImage)
        mImage->AddToScene();
    kxCWindow::AddToScene();
}

void kxCPanel::RemoveFromScene()
{
    if (mImage)
        mImage->RemoveFromScene();
    kxCWindow::RemoveFromScene();
}

void kxCPanel::MoveTo(const TVec2i& position)
{
    if (mImage)
        mImage->SetPosition(position);
    kxCWindow::MoveTo(position);
}

void kxCPanel::SetPosition(const TVec2i& position)
{
    if (mImage)
        mImage->SetPosition(position);
    kxCWindow::SetPosition(position);
}

} // namespace TS50
