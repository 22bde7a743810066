/*
 * Holds the single core made on first use, the settings read from "appSettings.txt" in its
 * constructor, and the scene request that StartNewGame and ChangeScene record before starting the
 * fade-out.
 */
#include "game/entities/kxCHOGCore.h"

#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCAttributeSet.h"

#include "core/platform/Log.h"

namespace TS50
{

kxCHOGCore* gHOGCore = nullptr;

kxCHOGCore* kxCHOGCore::Instance()
{
    if (!gHOGCore)
        gHOGCore = new kxCHOGCore();
    return gHOGCore;
}

void kxCHOGCore::DeleteInstance()
{
    delete gHOGCore;
    gHOGCore = nullptr;
}

kxCHOGCore::kxCHOGCore() : mAppSettings(kxCAttributeSet::Create())
{
    kxCAttributeSet::LoadFromFile("appSettings.txt", mAppSettings);
}

kxCHOGCore::~kxCHOGCore()
{
    // The core owns the settings set made in its constructor and deletes it here.
    delete mAppSettings;
}

kxIScreenFade* kxCHOGCore::StartNewGame()
{
    mPendingScene = mAppSettings->GetString("firstScene");
    return StartFadeOut();
}

void kxCHOGCore::ChangeScene(TString name)
{
    mPendingScene = name;
    StartFadeOut();
}

TString kxCHOGCore::TakePendingScene()
{
    // Copy then clear, so each request is taken once; a second call answers the empty text.
    const TString scene = mPendingScene;
    mPendingScene = TString();
    return scene;
}

kxIScreenFade* kxCHOGCore::StartFadeOut()
{
    kxIScreenFade* fade = FindScreenFade();
    if (!fade)
    {
        DebugLog(TString::Format("No ScreenFadeWindow: \"%s\" is taken without a fade",
                                 mPendingScene.CStr()));
        return nullptr;
    }
    fade->StartFade(kxIScreenFade::kCovered);
    return fade;
}

} // namespace TS50
