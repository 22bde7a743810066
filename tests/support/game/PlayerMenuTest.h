// The menus of the play layer over the window manager with an empty scene, built from small
// layouts by the game's own menu factory, for a player made in a scratch folder. The audio
// manager notes the sounds and the group volumes it is given; the string table answers every
// label with itself and notes the language the options ask for.
#pragma once

#include "tests/support/game/EchoStrings.h"
#include "tests/support/game/FrameworkSingletons.h"
#include "tests/support/game/RecordingAudio.h"
#include "tests/support/game/ScratchGameFolder.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIScene.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/CGame.h"
#include "game/play/kxCHOGHighScoresMenu.h"

#include <map>
#include <optional>
#include <string>

namespace gametest
{

class PlayerMenuTest : public GameFolderTest
{
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        Write("assets/gui/layouts/misc/screenFade.txt",
              "kxCHOGScreenFade { name = ScreenFadeWindow }");
        WriteLayouts();
        Index();
        TS50::gStringTable = &strings;
        mSingletons.emplace();
        game.CreateFactories();
        mSingletons->MakeWindowManager();
        TS50::gWindowManager->LoadLayout("gui/layouts/misc/screenFade.txt", false,
                                         TS50::gRootWindow);
        TS50::gWindowManager->AttachPending();
        TS50::kxCHOGHighScoresMenu::UnloadScores();
        TS50::kxCProfileManager::Create();
    }
    void TearDown() override
    {
        TS50::kxCHOGCore::DeleteInstance();
        TS50::CGame::DeleteFactories();
        mSingletons.reset();
        TS50::kxCHOGHighScoresMenu::UnloadScores();
        TS50::gEffectsVolume = 750;
        TS50::gMusicVolume = 750;
        TS50::gMuteAll = false;
        TS50::gFullScreen = true;
        GameFolderTest::TearDown();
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
    static void Press(const char* name)
    {
        ASSERT_NE(Button(name), nullptr) << name;
        ASSERT_NE(Button(name)->GetAction(), nullptr) << name;
        Button(name)->GetAction()->Run();
        TS50::gWindowManager->AttachPending();
    }
    static std::string TextOf(TS50::kxCWindow* window)
    {
        auto* box = dynamic_cast<TS50::kxCTextBox*>(window);
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "(none)";
    }
    static TS50::kxCDataFile* PlayerFile()
    {
        return TS50::gProfileManager->GetCurrentPlayer()->GetDataFile();
    }
    static TS50::kxCDataFile* GlobalFile() { return TS50::gProfileManager->GetGlobalFile(); }

    std::optional<FrameworkSingletons> mSingletons;
    EchoStrings strings;
    RecordingAudio audio;
    TS50::CGame game;
};

} // namespace gametest
