#include "game/play/kxCCursorManager.h"

#include "game/framework/kxCWindow.h"
#include "game/framework/kxCWindowManager.h"
#include "game/play/kxCCursor.h"

namespace TS50
{

kxCCursorManager::kxCCursorManager() : mCursor(new kxCCursor())
{
    if (!gWindowManager)
        return;
    mRollOver = gWindowManager->LoadLayout(kRollOverLayout, false, gRootWindow);
    if (mRollOver)
    {
        // Never the top window, and out of sight until a level shows a label.
        mRollOver->SetExcluded(true);
        mRollOver->RemoveFromScene();
    }
}

kxCCursorManager::~kxCCursorManager()
{
    delete mCursor;
    // The window manager may have gone first (and the label with its tree).
    if (gWindowManager && mRollOver)
        gWindowManager->CloseWindow(false, mRollOver);
}

void kxCCursorManager::ShowCursor(bool show, const TVec2i& position)
{
    mCursor->Show(show);
    mCursor->MoveTo(position);
}

bool kxCCursorManager::IsCursorShown()
{
    return mCursor->IsShown();
}

void kxCCursorManager::ResetCursorForLevel()
{
    mCursor->ResetForLevel();
}

void kxCCursorManager::SetDefaultCursor(const TVec2i& position)
{
    mHovered = nullptr;
    if (mCursor->GetKind() != kxCCursor::kCrazy)
        mCursor->SetKind(kxCCursor::kDefault, kxCCursor::kNoDirection);
    mCursor->MoveTo(position);
    if (mRollOverShown && mRollOver)
    {
        mRollOver->RemoveFromScene();
        mRollOverShown = false;
    }
}

} // namespace TS50
