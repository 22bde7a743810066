#include "game/framework/wrappers/TTheoraMovieWindow.h"

#include "core/ui/TModalWindow.h"
#include "core/ui/TWindowManager.h"
#include "game/framework/wrappers/kxCMovieCV.h"

#include <algorithm>

namespace TS50
{

TWindow* TTheoraMovieWindow::Create()
{
    return new TTheoraMovieWindow();
}

TClassId TTheoraMovieWindow::ClassId()
{
    return reinterpret_cast<TClassId>(&TTheoraMovieWindow::Create);
}

void TTheoraMovieWindow::Init(TWindowStyle& description)
{
    TVideoWindow::Init(description);
    TakeFocus();
}

void TTheoraMovieWindow::TakeFocus()
{
    if (TModalWindow* modal = GetModalParent())
        modal->SetFocusWindow(this);
}

void TTheoraMovieWindow::OnMovieEnd()
{
    // A stop right after the data ran out (or a second stop) finds the window already ending.
    if (mEnded)
        return;
    mEnded = true;
    if (TWindow* parent = GetParent())
        parent->RemoveChild(this);
    TWindowManager* manager = TWindowManager::Instance();
    if (manager)
    {
        // Popping a modal window queues it for deletion itself.
        const auto& modals = manager->GetModalStack();
        if (std::find(modals.begin(), modals.end(), this) != modals.end())
            manager->PopModalByName(GetHexId());
        else
            manager->SafeDestroyWindow(this);
    }
    // Without an owner the scene's drawing was handed back when the owner went, and may
    // belong to another movie by now.
    if (kxCMovieCV* owner = mOwner)
    {
        mOwner = nullptr;
        owner->OnWindowEnded();
    }
}

} // namespace TS50
