#include "game/framework/wrappers/kxCMovieCV.h"

#include "core/ui/TWindowManager.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/TTheoraMovieWindow.h"
#include "game/framework/wrappers/kxCFileCV.h"

#include <string>

namespace TS50
{

namespace
{

kxIScene* GameScene()
{
    return gWindowManager ? gWindowManager->GetScene().get() : nullptr;
}

} // namespace

TString kxCMovieCV::SoundtrackFor(const TString& file)
{
    const std::string name = file.CStr();
    return TString((name.substr(0, name.find('.')) + "Audio.ogg").c_str());
}

kxCMovieCV::kxCMovieCV(TString file)
{
    if (!kxCFileCV::Exists(file, false))
        return;
    mFile = file;
    TWindowManager* manager = TWindowManager::Instance();
    TWindow* top = manager ? manager->GetTopModal() : nullptr;
    if (!top)
        return;
    auto* window = new TTheoraMovieWindow(this);
    window->SetPosition(0, 0);
    window->SetSize(kWidth, kHeight);
    // A window refused on attach is destroyed by the tree.
    if (!top->AddChild(window, true))
        return;
    mWindow = window;
    mWindow->TakeFocus();
    mWindow->Open(file, true);
    if (gAudioManager)
        gAudioManager->Play(SoundtrackFor(file), false, true, 1);
    if (kxIScene* scene = GameScene())
        scene->SetDrawOverride(this);
}

kxCMovieCV::~kxCMovieCV()
{
    if (mWindow && !mFinished)
        mWindow->DetachOwner();
    if (kxIScene* scene = GameScene())
        scene->ClearDrawOverride();
}

void kxCMovieCV::Draw()
{
    if (mWindow && !mFinished)
        mWindow->Draw();
}

bool kxCMovieCV::IsFinished()
{
    if (mFinished)
        return true;
    if (!mWindow)
        return mFinished = true;
    // A window that plays ends itself through OnMovieEnd; one still finished here never
    // started (a file it could not decode): end it now, so the level does not run behind a
    // blank screen.
    if (mWindow->IsFinished())
        mWindow->OnMovieEnd();
    return mFinished;
}

void kxCMovieCV::Stop()
{
    if (!mFinished && mWindow)
        mWindow->OnMovieEnd();
}

void kxCMovieCV::OnWindowEnded()
{
    if (kxIScene* scene = GameScene())
        scene->ClearDrawOverride();
    mFinished = true;
    mWindow = nullptr;
}

} // namespace TS50
