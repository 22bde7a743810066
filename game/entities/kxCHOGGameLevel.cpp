/*
 * Runs a level window: it loads the level's settings, texture pages, HUD and entity manager,
 * restores the scenes from the player's save or sets them up fresh, and then passes frames, mouse
 * events and debug keys to the entity manager. Load's order matters: the settings come before the
 * HUD and manager that read them, the saved state is read before LoadScene so the loader knows
 * whether it restores, and the fade is cleared only near the end. The destructor saves the state
 * while the level is still being played. Intro and outro movies, music and incidental sounds all
 * come from the level settings.
 */
#include "game/entities/kxCHOGGameLevel.h"

#include "game/entities/EntityScene.h"
#include "game/entities/LevelSettings.h"
#include "game/entities/RandomSelection.h"
#include "game/entities/SceneLoader.h"
#include "game/entities/SceneView.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxIHUD.h"
#include "game/entities/kxIInventory.h"
#include "game/entities/kxILevelController.h"
#include "game/entities/kxILevelWindowServices.h"
#include "game/entities/kxIPlayServices.h"
#include "game/entities/kxITutorialManager.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCIncidentalSFXGroup.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxICursorManager.h"
#include "game/framework/kxIFont.h"
#include "game/framework/kxIMovie.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

namespace TS50
{

namespace
{

// The debug keys' virtual-key codes (the letters' upper-case codes).
constexpr int kKeyZoomOut = 'H';
constexpr int kKeyZoomIn = 'Y';
constexpr int kKeyPanLeft = 'J';
constexpr int kKeyPanRight = 'L';
constexpr int kKeyPanUp = 'I';
constexpr int kKeyPanDown = 'K';

void StopAllSounds()
{
    if (gAudioManager)
        gAudioManager->StopAll(false);
}

} // namespace

// The window is sized to the game area and placed at its midpoint, on layer 0.
kxCHOGGameLevel::kxCHOGGameLevel(kxCUserSettings* player) : kxCLevelWindow(true), mPlayer(player)
{
    SetName(kWindowName);
    SetSize(kxCWindowManager::kGameWidth, kxCWindowManager::kGameHeight);
    MoveTo(TVec2i(kxCWindowManager::kGameWidth / 2, kxCWindowManager::kGameHeight / 2));
    SetLayer(0);
}

kxCHOGGameLevel::~kxCHOGGameLevel()
{
    // The hint dialogue is closed before any of the level's own objects are deleted.
    GetPlayServices()->CloseHintDialogue();
    delete mIncidentalSounds;
    mIncidentalSounds = nullptr;
    // The profile goes to disk at once, so a crash after leaving the level cannot lose it.
    if (KeepStateWhilePlayed() && gProfileManager)
        gProfileManager->Save(true);
    // The manager still clears the HUD's list while it goes, so the HUD goes last.
    delete mEntityManager;
    mEntityManager = nullptr;
    delete mLevelSettings;
    mLevelSettings = nullptr;
    delete mHUD;
    mHUD = nullptr;
    if (gRootWindow)
        gRootWindow->RemoveFromScene();
    mMovie.reset();
    mListFont.reset();
}

void kxCHOGGameLevel::Update(int ms)
{
    // While a movie plays, the entity manager, incidental sounds and pending music all wait; music
    // held back by PlayIntroMovie starts on the first frame the movie is found finished, while
    // child windows update every frame.
    if (!mMovie || mMovie->IsFinished())
    {
        if (mMusicPending)
            StartMusic();
        // Pause stops entities and incidental sounds, but not the start of pending music.
        if (!mPaused)
        {
            if (mEntityManager)
                mEntityManager->Update(ms);
            if (mIncidentalSounds)
                mIncidentalSounds->Update(ms);
        }
    }
    kxCWindow::Update(ms);
}

// The level takes every mouse event; its entity manager decides what it does.
bool kxCHOGGameLevel::ForwardMouse(void (kxCEntityManager::*handler)(const TVec2i&),
                                   const TVec2i& position)
{
    // True comes back even without a manager, so the level still counts each event as taken.
    if (mEntityManager)
        (mEntityManager->*handler)(position);
    return true;
}

bool kxCHOGGameLevel::OnMouseDown(const TVec2i& position)
{
    return ForwardMouse(&kxCEntityManager::OnMouseDown, position);
}

bool kxCHOGGameLevel::OnMouseMove(const TVec2i& position)
{
    return ForwardMouse(&kxCEntityManager::OnMouseMove, position);
}

bool kxCHOGGameLevel::OnMouseUp(const TVec2i& position)
{
    return ForwardMouse(&kxCEntityManager::OnMouseUp, position);
}

bool kxCHOGGameLevel::OnKeyDown(int keyCode)
{
    // Each debug key sets a direction of plus or minus one on the view and is taken even when
    // there is no view, e.g. 'Y' sets zoomDirection to 1 and 'H' sets -1; any other key answers
    // false.
    SceneView* view = mEntityManager ? mEntityManager->GetView() : nullptr;
    switch (keyCode)
    {
    case kKeyZoomOut:
    case kKeyZoomIn:
        if (view)
            view->zoomDirection = keyCode == kKeyZoomIn ? 1.0f : -1.0f;
        return true;
    case kKeyPanLeft:
    case kKeyPanRight:
        if (view)
            view->panStepX = keyCode == kKeyPanRight ? 1.0f : -1.0f;
        return true;
    case kKeyPanUp:
    case kKeyPanDown:
        if (view)
            view->panStepY = keyCode == kKeyPanDown ? 1.0f : -1.0f;
        return true;
    default:
        return false;
    }
}

void kxCHOGGameLevel::CreateHUD(int /*act*/)
{
    // A level without a "GUI" setting gets kDefaultHUDLayout.
    TString layout = mLevelSettings->GetString("GUI");
    if (layout.IsEmpty())
        layout = kDefaultHUDLayout;
    mHUD = GetLevelWindowServices()->CreateHUD(layout, mListFont, mLevelName);
}

void kxCHOGGameLevel::CreateEntityManager(kxICursorManager* cursors)
{
    // The manager is handed the HUD, so CreateHUD must run first; mAct is the act split from the
    // level name in Load.
    mEntityManager = new kxCEntityManager(mLevelName, mHUD, mLevelSettings, cursors, mAct);
}

namespace
{

// Every "texturePage<n>.txt" of the level's split folder from 0 up to the first missing one.
void LoadTexturePages(const TString& levelName)
{
    if (!gTextureManager)
        return;
    // Loads texturePage0.txt, texturePage1.txt and so on until an index is missing: with no
    // texturePage0.txt nothing loads, and a gap stops the loop at the gap.
    const std::string base = SplitFolderFor(levelName.CStr()) + "texturePage";
    for (int i = 0;; ++i)
    {
        const TString path = TString::Format("%s%d.txt", base.c_str(), i);
        if (!kxCFileCV::Exists(path, false))
            break;
        gTextureManager->LoadSubTextures(path);
    }
}

// Takes the fade window out of the scene and puts it back, so that it lies above the level.
void RaiseScreenFade()
{
    kxCWindow* fade =
        gWindowManager ? gWindowManager->FindWindow(kxCWindowManager::kScreenFadeName) : nullptr;
    if (!fade)
        return;
    fade->RemoveFromScene();
    fade->AddToScene();
}

} // namespace

void kxCHOGGameLevel::Load(const TString& levelName, kxICursorManager* cursors)
{
    // SplitActTag fills mLevelName, and every later step uses that name rather than levelName.
    mAct = SplitActTag(levelName, mLevelName);
    LoadTexturePages(mLevelName);
    mListFont = kxCPlatformCV::GetFont(kListFontFile, kListFontSize);
    mLevelSettings = kxCAttributeSet::Create();
    // The settings file is read from the path given by the level name itself.
    kxCAttributeSet::LoadFromFile(mLevelName, mLevelSettings);

    CreateHUD(mAct);
    CreateEntityManager(cursors);
    RaiseScreenFade();

    // The inventory and saved text are read before LoadScene; the result tells LoadScene and the
    // branch below whether to restore or start fresh, and a damaged save answers false, so the
    // level is built fresh.
    const bool restored = RestoreSavedState();
    LoadScene(ScenePathFor(mLevelName).CStr(), mEntityManager, restored);
    // Rotate pieces are linked only for the current scene, after LoadScene has built it.
    mEntityManager->GetLevelController()->LinkRotatePieces(mEntityManager->GetCurrentScene(),
                                                           *mLevelSettings);
    if (restored)
        mEntityManager->PostLoadScenes();
    else
    {
        // Random selections and fresh set-up run only for a new level; a restored level keeps what
        // its save recorded.
        mEntityManager->ApplyRandomSelections(gFindListRowCount);
        mEntityManager->SetUpFreshLevel();
    }
    mEntityManager->EnterScene();
    mEntityManager->StartDebugParticle();

    // On touch input, both the system cursor and the game's cursor are left as they are.
    if (cursors && !kxCPlatformCV::Instance()->IsTouchInput())
    {
        kxCPlatformCV::Instance()->ShowSystemCursor(false);
        cursors->ShowCursor(true, gWindowManager ? gWindowManager->GetMousePosition() : TVec2i());
    }
    // Sounds are stopped before the pre-conversation and music start, so nothing still playing
    // overlaps them.
    StopAllSounds();
    mEntityManager->StartPreConversation();
    // A restored level never plays the intro movie; otherwise music starts here only when no intro
    // movie began, and Update starts it once the movie finishes.
    if (restored || !PlayIntroMovie())
        StartMusic();
    CreateIncidentalSounds();
    // The tutorial is set up from the current scene's entities only.
    if (EntityScene* scene = mEntityManager->GetCurrentScene())
        mEntityManager->GetTutorialManager()->SetUp(scene->entities);
    mEntityManager->CheckSkipScene();
    GetLevelWindowServices()->ShowMiniGameHelp(mLevelSettings->GetString("helpText"));

    // The fade is set clear only once everything is built, so the level is shown complete.
    if (kxIScreenFade* fade = FindScreenFade())
        fade->StartFade(kxIScreenFade::kClear);
    if (mPlayer)
        UnlockJournalPage(*mPlayer, *mLevelSettings);
    // The profile is written on every level load, after any journal page unlock.
    if (gProfileManager)
        gProfileManager->Save(true);
}

void kxCHOGGameLevel::StopMovie()
{
    if (mMovie)
        mMovie->Stop();
}

void kxCHOGGameLevel::StartMovie(const TString& file)
{
    StopAllSounds();
    // Replacing mMovie releases any previous movie; from here on Update holds the level back until
    // the new movie finishes.
    mMovie = kxCPlatformCV::CreateMovie(file);
}

bool kxCHOGGameLevel::PlayIntroMovie()
{
    const TString movie = ChooseIntroMovie(*mLevelSettings, mEntityManager->GetAct());
    // When no movie is chosen for the act, false makes Load start the music at once.
    if (movie.IsEmpty())
        return false;
    StartMovie(movie);
    // Music waits until Update sees the movie finished.
    mMusicPending = true;
    return true;
}

void kxCHOGGameLevel::StartMusic()
{
    const TString music = mLevelSettings->GetString("music");
    const TString ambient = mLevelSettings->GetString("ambient");
    if (gAudioManager)
    {
        if (music.IsNotEmpty())
            gAudioManager->PlayMusic(music);
        if (ambient.IsNotEmpty())
            gAudioManager->Play(ambient, true, true, 0);
    }
    // Cleared even without an audio manager, so each pending start is tried only once.
    mMusicPending = false;
}

void kxCHOGGameLevel::CreateIncidentalSounds()
{
    const IncidentalSettings incidental = ReadIncidentalSettings(*mLevelSettings);
    if (incidental.files.empty())
        return;
    // Only a level with incidental files replaces the group, deleting any earlier one first.
    delete mIncidentalSounds;
    mIncidentalSounds =
        new kxCIncidentalSFXGroup(incidental.minDelay, incidental.delayRange, incidental.files);
}

bool kxCHOGGameLevel::KeepStateWhilePlayed()
{
    // Only asking keeps a pending item of the scene from being handed over (and its screen
    // opened) on the way out, which would also skip the save.
    if (!mEntityManager ||
        mEntityManager->GetLevelController()->GetCompletionState() !=
            kxILevelController::kPlaying ||
        mEntityManager->GetInventory()->IsShowingPendingItem())
        return false;
    // Reached only with a manager whose completion state is kPlaying and no pending item showing;
    // true tells the destructor the state was written.
    SaveState();
    return true;
}

void kxCHOGGameLevel::SaveState()
{
    // Without a player data file nothing is saved; the level text is stored under the level name,
    // and the inventory lists under mInventoryKey.
    if (!mEntityManager || !mPlayer || !mPlayer->GetDataFile())
        return;
    TString text;
    mEntityManager->Save(text);
    mPlayer->GetDataFile()->SetString(mLevelName, text);
    TString items;
    TString pendingItems;
    kxIInventory* inventory = mEntityManager->GetInventory();
    inventory->SaveItems(items);
    inventory->SavePendingItems(pendingItems);
    mPlayer->SetInventoryData(mInventoryKey, items);
    mPlayer->SetPendingInventoryData(mInventoryKey, pendingItems);
}

bool kxCHOGGameLevel::RestoreSavedState()
{
    if (!mEntityManager || !mPlayer)
        return false;
    kxIInventory* inventory = mEntityManager->GetInventory();
    // The inventory is loaded even when the level has no saved text, so items come back before it
    // is known whether the level does.
    inventory->LoadItems(mPlayer->GetInventoryData(mInventoryKey));
    inventory->LoadPendingItems(mPlayer->GetPendingInventoryData(mInventoryKey));
    TString text = mPlayer->GetString(mLevelName);
    if (text.IsEmpty())
        return false;
    // On damaged text Load clears the manager's scenes and answers false, so the level is built
    // fresh.
    return mEntityManager->Load(text);
}

bool kxCHOGGameLevel::PlayOutroMovie()
{
    const TString movie = mLevelSettings ? mLevelSettings->GetString("outroMovie") : TString();
    // A ".swf" outro, like an empty setting, answers false and starts no movie.
    if (movie.IsEmpty() || FindSubstring(movie, ".swf") >= 0)
        return false;
    StartMovie(movie);
    return true;
}

} // namespace TS50
