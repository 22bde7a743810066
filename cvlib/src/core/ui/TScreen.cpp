/*
 * Draws the root screen: it clears the viewport to the background colour when its flags allow,
 * then draws the manager's scene root in 2D mode.
 */
#include "core/ui/TScreen.h"

#include "core/render/TRenderer.h"
#include "core/ui/TWindowManager.h"

namespace TS50
{

TClassId TScreen::ClassId()
{
    // ClassId's own address is used instead of a factory's, and it is still unique to the class.
    return reinterpret_cast<TClassId>(&TScreen::ClassId);
}

TScreen::TScreen()
{
    AddClassFlags(kWindowPaints | kWindowOpaque);
    SetName("_screen_");
}

void TScreen::Draw()
{
    TRenderer* renderer = TRenderer::Existing();
    if (!renderer)
        return;
    TWindowManager* manager = TWindowManager::Instance();
    // Clears unless noClear is set. It clears when clearAlways is set, or otherwise only when the
    // screen is the top modal.
    if (!noClear && (clearAlways || (manager && manager->GetTopModal() == this)))
        renderer->FillRect(renderer->GetViewport(), background);
    if (!manager)
        return;
    if (std::shared_ptr<TRootDrawable> root = manager->GetSceneRoot())
    {
        // The guard ends 2D mode when the block ends.
        TEnd2dGuard leave(renderer->Begin2d());
        root->Draw();
    }
}

} // namespace TS50
