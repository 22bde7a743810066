#include "game/play/kxCCursor.h"

#include "game/framework/kxCPlatformCV.h"
#include "game/framework/kxCWindowManager.h"
#include "game/framework/kxIAnimatingSprite.h"

namespace TS50
{

namespace
{

constexpr const char* kKindFiles[] = {
    "cursor/crazy.xml",  "cursor/default.xml",   "cursor/investigate.xml", "cursor/collect.xml",
    "cursor/info.xml",   "cursor/hold.xml",      "cursor/skillgame.xml",   "cursor/north.xml",
};
constexpr const char* kDirectionFiles[] = {
    "cursor/north.xml", "cursor/northEast.xml", "cursor/east.xml",
    "cursor/southEast.xml", "cursor/south.xml", "cursor/southWest.xml",
    "cursor/west.xml", "cursor/northWest.xml", "cursor/into.xml",
};

constexpr const char* kScreenCrackName = "ScreenCrackWindow";

bool IsListed(const std::vector<std::shared_ptr<kxIAnimatingSprite>>& sprites, int index)
{
    return index >= 0 && index < static_cast<int>(sprites.size()) && sprites[size_t(index)];
}

} // namespace

kxCCursor::kxCCursor()
{
    for (const char* file : kKindFiles)
        mKindSprites.push_back(kxCPlatformCV::CreateAnimatingSprite(file, kSpriteLayer));
    for (const char* file : kDirectionFiles)
        mDirectionSprites.push_back(kxCPlatformCV::CreateAnimatingSprite(file, kSpriteLayer));
}

kxCCursor::~kxCCursor()
{
    if (IsShown())
        GetCurrentSprite()->RemoveFromScene();
}

kxIAnimatingSprite* kxCCursor::GetCurrentSprite() const
{
    if (mDirection != kNoDirection && IsListed(mDirectionSprites, mDirection))
        return mDirectionSprites[size_t(mDirection)].get();
    return IsListed(mKindSprites, mKind) ? mKindSprites[size_t(mKind)].get() : nullptr;
}

void kxCCursor::Show(bool show)
{
    kxIAnimatingSprite* sprite = GetCurrentSprite();
    if (!sprite)
        return;
    if (show && !sprite->IsInScene())
        sprite->AddToScene();
    else if (!show && sprite->IsInScene())
        sprite->RemoveFromScene();
}

bool kxCCursor::IsShown() const
{
    const kxIAnimatingSprite* sprite = GetCurrentSprite();
    return sprite && const_cast<kxIAnimatingSprite*>(sprite)->IsInScene();
}

void kxCCursor::SetKind(int kind, int direction)
{
    if (kind == mKind && (kind != kNavigation || direction == mDirection))
        return;
    TVec2i at = mMouse;
    if (kxIAnimatingSprite* old = GetCurrentSprite())
    {
        old->RemoveFromScene();
        at = old->GetPosition();
    }
    mKind = kind;
    mDirection = direction;
    if (kxIAnimatingSprite* sprite = GetCurrentSprite())
    {
        sprite->SetPosition(at);
        sprite->AddToScene();
    }
}

void kxCCursor::MoveTo(const TVec2i& position)
{
    mMouse = position;
    // The crazy cursor's wobble belongs to the misclick penalty, which is not built yet: it
    // follows the pointer as the others do.
    if (IsListed(mKindSprites, mKind))
        mKindSprites[size_t(mKind)]->SetPosition(position);
    if (mDirection != kNoDirection && IsListed(mDirectionSprites, mDirection))
        mDirectionSprites[size_t(mDirection)]->SetPosition(position);
}

void kxCCursor::ResetForLevel()
{
    if (kxCPlatformCV::Instance()->UseCustomCursor())
        SetKind(kDefault, kNoDirection);
    else
        Show(false);
    if (gWindowManager)
        gWindowManager->CloseWindow(false, gWindowManager->FindWindow(kScreenCrackName));
    mLastMisclickTime = 0;
    mMisclickCount = 0;
}

} // namespace TS50
