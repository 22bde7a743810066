// The menus of the play layer over the window manager with an empty scene, built from small
// layouts by the game's own menu factory, for a player made in a scratch folder. The audio
// manager notes the sounds and the group volumes it is given.
#pragma once

#include "FrameworkTestSupport.h"
#include "RecordingAudio.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIScene.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/CGame.h"
#include "game/play/kxCHOGHighScoresMenu.h"

#include <map>
#include <string>

namespace menutest
{

// Keeps the last volume set for each group, keyed by group number, so a later call for the same
// group replaces the earlier one; the base class records the played sounds. The options tests read
// group 0 for the effects and group 1 for the music.
class VolumeAudio : public frameworktest::RecordingAudio
{
public:
    void SetGroupVolume(float volume, int group) override { groupVolume[group] = volume; }
    std::map<int, float> groupVolume;
};

// Returns every label as itself, so a text box shows the label it was given. SetLanguage only
// remembers the code it was passed and reports false.
class LabelStrings : public TS50::kxIStringTable
{
public:
    TS50::TString GetString(const TS50::TString& label) override { return label; }
    bool SetLanguage(const TS50::TString& code) override
    {
        language = code.CStr();
        return false;
    }
    std::string language;
};

class MenuTest : public frameworktest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        // The screen fade layout is written first, then the fixture's own layouts. All of them
        // must be on disk before Index builds the file index, so a file written later needs
        // another Index.
        Write("assets/gui/layouts/misc/screenFade.txt",
              "kxCHOGScreenFade { name = ScreenFadeWindow }");
        WriteLayouts();
        Index();
        TS50::gStringTable = &strings;
        TS50::kxCThreadManager::Create();
        TS50::kxCKeyInputHandler::Create();
        // The game's factories are made before the window manager loads any layout. The screen
        // fade is loaded non-modal under the root and attached at once.
        game.CreateFactories();
        TS50::kxCWindowManager::Create(std::make_shared<TS50::kxIScene>());
        TS50::gWindowManager->LoadLayout("gui/layouts/misc/screenFade.txt", false,
                                         TS50::gRootWindow);
        TS50::gWindowManager->AttachPending();
        // The high score table is unloaded here and again in TearDown, so no scores carry from one
        // case to the next. The profile manager is created last, and any player is made by a
        // derived SetUp.
        TS50::kxCHOGHighScoresMenu::UnloadScores();
        TS50::kxCProfileManager::Create();
    }
    void TearDown() override
    {
        // Tears down in roughly the reverse order of SetUp, then puts the volume, mute and full
        // screen globals back to 750, 750, false and true, since the menus under test change them.
        TS50::kxCWindowManager::Destroy();
        TS50::CGame::DeleteFactories();
        TS50::kxCKeyInputHandler::Destroy();
        TS50::kxCThreadManager::Destroy();
        delete TS50::gProfileManager;
        TS50::gProfileManager = nullptr;
        TS50::kxCHOGHighScoresMenu::UnloadScores();
        TS50::kxCHOGCore::DeleteInstance();
        TS50::gStringTable = nullptr;
        TS50::gEffectsVolume = 750;
        TS50::gMusicVolume = 750;
        TS50::gMuteAll = false;
        TS50::gFullScreen = true;
        FolderTest::TearDown();
    }
    // The layouts the test opens, written before the file index is built.
    virtual void WriteLayouts() = 0;

    static TS50::kxCWindow* Open(const char* layout, TS50::kxCWindow* parent = nullptr)
    {
        TS50::kxCWindow* window =
            TS50::gWindowManager->LoadLayout(layout, true, parent ? parent : TS50::gRootWindow);
        TS50::gWindowManager->AttachPending();
        return window;
    }
    static TS50::kxCWindow* Find(const char* name)
    {
        return TS50::gWindowManager->FindWindow(name);
    }
    static TS50::kxCButton* Button(const char* name)
    {
        return dynamic_cast<TS50::kxCButton*>(Find(name));
    }
    // Runs the button's action directly and then attaches what it opened, with no update step. A
    // failed ASSERT returns from Press only, so the calling test goes on.
    static void Press(const char* name)
    {
        ASSERT_NE(Button(name), nullptr) << name;
        ASSERT_NE(Button(name)->GetAction(), nullptr) << name;
        Button(name)->GetAction()->Run();
        TS50::gWindowManager->AttachPending();
    }
    static std::string TextOf(TS50::kxCWindow* window)
    {
        // Yields (none) when the window is not a text box or has no text sprite.
        auto* box = dynamic_cast<TS50::kxCTextBox*>(window);
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "(none)";
    }
    static TS50::kxCDataFile* PlayerFile()
    {
        return TS50::gProfileManager->GetCurrentPlayer()->GetDataFile();
    }
    static TS50::kxCDataFile* GlobalFile() { return TS50::gProfileManager->GetGlobalFile(); }

    LabelStrings strings;
    VolumeAudio audio;
    TS50::CGame game;
};

} // namespace menutest
