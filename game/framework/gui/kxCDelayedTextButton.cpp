/*
 * Adds a fill bar sprite to a text button and blocks clicks and shortcut keys until the bar is
 * full. SetUpFill sets the fill time and starting point, and each Update calls UpdateFill before
 * the text button's own update. UpdateFill crops and shifts the bar around the base point that
 * PlaceFill stores on every move. The fill sprite joins the scene after the button and leaves it
 * before the button.
 */
#include "game/framework/gui/kxCDelayedTextButton.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxCLevelWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include "core/platform/Log.h"

#include <algorithm>

namespace TS50
{

namespace
{

// The game's level window is paused by a conversation, pause or quit menu.
bool IsLevelPaused()
{
    // No game or no level window counts as not paused.
    const kxCLevelWindow* level = gGame ? gGame->GetLevelWindow() : nullptr;
    return level && level->IsPaused();
}

// Truncated, then down to an even number of pixels.
int EvenPart(int size, float part)
{
    // Trace: 75 × 0.33 = 24.75, which truncates to 24 and stays 24; 101 × 0.5 = 50.5 gives 50; 51
    // × 1.0 = 51 gives 50.
    return static_cast<int>(size * part) & ~1;
}

} // namespace

unsigned kxCDelayedTextButton::StaticTypeId()
{
    static const unsigned id = HashString(kTypeName);
    return id;
}

kxCDelayedTextButton::kxCDelayedTextButton(kxCWindow* parent, bool modal)
    : kxCTextButton(parent, modal)
{
}

void kxCDelayedTextButton::LoadAttributes(kxCAttributeSet* attributes)
{
    const TString image = attributes->GetString("imageFill");
    DebugLog(TString("Loading button bar texture: ") + image);
    mFill = kxCPlatformCV::CreateSprite();
    mFill->Load(image.CStr(), mLayer, true);
    mFillWidth = static_cast<int>(mFill->GetWidth());
    mFillHeight = static_cast<int>(mFill->GetHeight());
    mFillXOffset = attributes->GetInt("fillXOff", 0);
    mFillYOffset = attributes->GetInt("fillYOff", 0);
    if (attributes->GetInt("topScreen", 0) != 0)
    {
        mFill->SetTopScreen();
        mFill->SetStereoDepth(attributes->GetInt("stereoDepthPercent", 0) / 100.0f);
    }
    // "fillDelaySecs" is turned into milliseconds. "startsFull" and "invertBar" count only when
    // exactly "true".
    SetUpFill(attributes->GetInt("fillEmptyU", 0) != 0, attributes->GetInt("fillEmptyV", 0) != 0,
              attributes->GetInt("fillDelaySecs", 0) * 1000,
              attributes->GetString("startsFull") == "true",
              attributes->GetString("invertBar") == "true");
    // The text button's attributes load last.
    kxCTextButton::LoadAttributes(attributes);
}

void kxCDelayedTextButton::SetUpFill(bool keepWidthFull, bool keepHeightFull, int delayMs,
                                     bool startsFull, bool invert)
{
    if (!IsCasualModePlayer())
        delayMs = static_cast<int>(delayMs * 1.5);
    if (delayMs <= 0)
    {
        // Nothing to wait for: the bar is full at once rather than dividing by zero.
        DebugLog(
            TString::Format("Delayed button %s has no fill time: it starts full", mName.CStr()));
        // With a 1 ms delay, startsFull sets mElapsed to 0 and the UpdateFill(1) below makes it 1,
        // so the bar is full.
        delayMs = 1;
        startsFull = true;
    }
    mKeepWidthFull = keepWidthFull;
    mKeepHeightFull = keepHeightFull;
    mFillDelay = delayMs;
    // One short of the target, because the UpdateFill(1) below adds 1: the bar is drawn full
    // (delay) or empty (0). If the level is paused, that step is skipped and mElapsed stays one
    // short.
    mElapsed = startsFull ? delayMs - 1 : -1;
    mInvert = invert;
    UpdateFill(1);
}

void kxCDelayedTextButton::UpdateFill(int ms)
{
    // A full bar is left as last drawn, and a paused level freezes it.
    if (mElapsed >= mFillDelay || IsLevelPaused())
        return;
    mElapsed = std::min(mElapsed + ms, mFillDelay);
    // Trace: delay 15000 and elapsed 7500 give 0.5, and still 0.5 when inverted.
    float part = static_cast<float>(mElapsed) / mFillDelay;
    if (mInvert)
        part = 1.0f - part;
    const int w = EvenPart(mFillWidth, mKeepWidthFull ? 1.0f : part);
    const int h = EvenPart(mFillHeight, mKeepHeightFull ? 1.0f : part);
    if (!mFill)
        return;
    // The partial bar keeps the full image's left edge, and its bottom edge (or its top edge
    // when inverted).
    const int x = mFillBaseX + w / 2 - mFillWidth / 2;
    const int shift = mFillHeight / 2 - h / 2;
    mFill->SetSourceRect(0, mInvert ? 0 : mFillHeight - h, w, h);
    mFill->SetPosition({x, mInvert ? mFillBaseY - shift : mFillBaseY + shift});
}

void kxCDelayedTextButton::Update(int ms)
{
    UpdateFill(ms);
    kxCTextButton::Update(ms);
}

bool kxCDelayedTextButton::OnMouseDown(const TVec2i& position)
{
    // A refused press never reaches the text button, so no press starts before the bar is full.
    return IsFull() && kxCTextButton::OnMouseDown(position);
}

bool kxCDelayedTextButton::OnKeyDown(int keyCode)
{
    return IsFull() && kxCTextButton::OnKeyDown(keyCode);
}

void kxCDelayedTextButton::PlaceFill(const TVec2i& centre)
{
    // Stored for UpdateFill. Until the next fill step shifts it, the bar sits at the plain base
    // point.
    mFillBaseX = centre.x + mFillXOffset;
    mFillBaseY = centre.y + mFillYOffset;
    if (mFill)
        mFill->SetPosition({mFillBaseX, mFillBaseY});
}

void kxCDelayedTextButton::MoveTo(const TVec2i& position)
{
    PlaceFill(position);
    kxCTextButton::MoveTo(position);
}

void kxCDelayedTextButton::SetPosition(const TVec2i& position)
{
    PlaceFill(position);
    kxCTextButton::SetPosition(position);
}

void kxCDelayedTextButton::AddToScene()
{
    kxCTextButton::AddToScene();
    // Added after the button's sprites and removed before them in RemoveFromScene.
    if (mFill)
        mFill->AddToScene();
}

void kxCDelayedTextButton::RemoveFromScene()
{
    if (mFill)
        mFill->RemoveFromScene();
    kxCTextButton::RemoveFromScene();
}

} // namespace TS50
