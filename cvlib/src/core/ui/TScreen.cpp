#include "core/ui/TScreen.h"

#include "core/ui/TWindowDrawing.h"
#include "core/ui/TWindowManager.h"

namespace TS50
{

TClassId TScreen::ClassId()
{
    return reinterpret_cast<TClassId>(&TScreen::ClassId);
}

TScreen::TScreen()
{
    AddClassFlags(kWindowPaints | kWindowOpaque);
    SetName("_screen_");
}

void TScreen::Draw()
{
    TWindowDrawing& drawing = WindowDrawing();
    TWindowManager* manager = TWindowManager::Instance();
    if (!noClear && (clearAlways || (manager && manager->GetTopModal() == this)))
        drawing.FillRect(drawing.GetViewport(), background);
    if (!manager)
        return;
    if (std::shared_ptr<TRootDrawable> root = manager->GetSceneRoot())
    {
        const bool entered = drawing.Begin2d();
        root->Draw();
        if (entered)
            drawing.End2d();
    }
}

} // namespace TS50
