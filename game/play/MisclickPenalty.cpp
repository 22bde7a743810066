/*
 * Applies the misclick penalty stored on kxCCursor: limits that depend on the mode, opening and
 * closing the screen-crack window, decaying the count over time and shaking the crazy cursor by
 * the excess above the threshold. The crack and decay functions both read and write
 * mMisclickCount, and DecayMisclicks also drives mLastMisclickTime.
 */
#include "game/play/MisclickPenalty.h"

#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/kxCCursor.h"
#include "game/play/kxCHOGScreenCrack.h"

namespace TS50
{

namespace
{

constexpr uint32_t kCapAboveThreshold = 5;

// On touch input the picture of the cursor would stay where the finger left it.
void HideCursorOnTouch(kxCCursor& cursor)
{
    if (kxCPlatformCV::Instance()->IsTouchInput() && cursor.IsShown())
        cursor.Show(false);
}

} // namespace

MisclickParameters MisclickParametersFor(bool casualMode)
{
    // Casual gives tolerance 650, threshold 6 and cap 11; otherwise 950, 1 and 6.
    const uint32_t tolerance = casualMode ? 650 : 950;
    const uint32_t threshold = casualMode ? 6 : 1;
    return {tolerance, threshold, threshold + kCapAboveThreshold};
}

unsigned OpenScreenCrack(kxCCursor& cursor)
{
    if (gWindowManager)
        gWindowManager->LoadLayout(kxCHOGScreenCrack::kLayout, true, gRootWindow);
    HideCursorOnTouch(cursor);
    // Example: a count of 6 becomes 9 and 6 is answered; a count of 1 stays 1, since 1 / 2 is 0.
    const unsigned before = cursor.mMisclickCount;
    // The crack itself is a punishment that takes half as long again to wear off; it may take
    // the count above the cap.
    cursor.mMisclickCount = before + before / 2;
    return before;
}

void CloseScreenCrack(kxCCursor& cursor)
{
    if (gWindowManager)
        if (kxCWindow* crack = gWindowManager->FindWindow(kxCHOGScreenCrack::kWindowName))
            gWindowManager->CloseWindow(false, crack);
    HideCursorOnTouch(cursor);
}

void DecayMisclicks(kxCCursor& cursor, uint64_t now)
{
    // A last time of 0 means nothing is waiting to decay; now must not lie before the last time,
    // since the difference is unsigned.
    if (cursor.mLastMisclickTime == 0 || cursor.mMisclickCount == 0 ||
        now - cursor.mLastMisclickTime <= cursor.mMisclickTolerance)
        return;
    --cursor.mMisclickCount;
    // With threshold 1, a count of 4 drops to 3 and the timer restarts; a count of 2 drops to 1
    // and is then cleared along with the timer.
    if (cursor.mMisclickCount > cursor.mThreshold)
    {
        cursor.mLastMisclickTime = now;
        return;
    }
    cursor.mMisclickCount = 0;
    cursor.mLastMisclickTime = 0;
}

void WobbleCrazyCursor(kxCCursor& cursor, uint64_t now)
{
    if (cursor.mKind != kxCCursor::kCrazy)
        return;
    kxIAnimatingSprite* sprite = cursor.GetKindSprite(kxCCursor::kCrazy);
    if (!sprite)
        return;
    // A signed difference, so a count below the threshold gives a negative factor that flips the
    // wobble.
    const float excess = float(int64_t(cursor.mMisclickCount) - int64_t(cursor.mThreshold));
    // Only the low 32 bits of the time feed the key tracks.
    const auto t = static_cast<uint32_t>(now);
    const int halfWidth = int(sprite->GetWidth() / 2);
    const int halfHeight = int(sprite->GetHeight() / 2);
    const TVec2i at(static_cast<int>(float(cursor.mMouse.x + halfWidth) +
                                     EvaluateKeyTrack(cursor.mWobbleX, t) * excess),
                    static_cast<int>(float(cursor.mMouse.y + halfHeight) +
                                     EvaluateKeyTrack(cursor.mWobbleY, t) * excess));
    sprite->SetPosition(at);
}

} // namespace TS50
