#pragma once

// The play layer over a window manager with an empty scene: the game's factories and services
// (CGame), a string table held in the test, layouts written into a scratch folder, and a level
// window whose entity manager runs the real play objects with a cursor manager that records.

#include "tests/support/game/EchoStrings.h"
#include "tests/support/game/FrameworkSingletons.h"
#include "tests/support/game/RecordingCursors.h"

#include "tests/game/framework/FrameworkTestSupport.h"

#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxIScene.h"
#include "game/framework/kxIStringTable.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/CGame.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace playtest
{

// A level window without a loaded level: its settings are the test's, its entity manager
// plays "levels/demo/demo.txt" in act 1 with the given cursors.
class TLevel : public TS50::kxCHOGGameLevel
{
public:
    explicit TLevel(TS50::kxICursorManager* cursors) : kxCHOGGameLevel(nullptr)
    {
        mLevelName = "levels/demo/demo.txt";
        mLevelSettings = TS50::kxCAttributeSet::Create();
        mEntityManager =
            new TS50::kxCEntityManager(mLevelName, nullptr, mLevelSettings, cursors, 1);
    }
};

class PlayTest : public gametest::GameFolderTest
{
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        Write("assets/gui/layouts/game/conversation.txt",
              "kxCHOGConversationPanel { name = ConversationPanel\n"
              " Panel { name = MugShot } TextBox { name = ConvTxt }\n"
              " Button { name = ConversatoinPanleDoneButton } }");
        Write("assets/gui/layouts/game/story.txt",
              "kxCHOGStoryPanel { name = StoryPanel\n"
              " Panel { name = StoryPanelPhoto } TextBox { name = StoryPanelTxt }\n"
              " Button { name = StoryPanelDoneButton } }");
        Write("assets/gui/layouts/game/hintDialogue.txt",
              "Panel { name = hintDialoguePanel TextBox { name = hintDialogueText } }");
        Write("assets/gui/layouts/game/tutorialDialogue.txt",
              "kxCHOGTutorialDialogue { name = TutorialDialogueWindow\n"
              " TextBox { name = TutorialDialogueTextBox } }");
        Write("assets/gui/layouts/game/congrats.txt", "Panel { name = CongratsWindow }");
        Write("assets/gui/layouts/game/levelResult.txt", "Panel { name = WellDoneWindow }");
        Write("assets/gui/layouts/menus/pauseMenu.txt", "Panel { name = PauseMenuWindow }");
        Index();
        // A label without a text shows the missing-string marker.
        strings.echo = false;
        TS50::gStringTable = &strings;
        mSingletons.emplace();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        mGame.CreateFactories();
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        mSingletons->MakeWindowManager();
    }
    void TearDown() override
    {
        TS50::kxCHOGCore::DeleteInstance();
        TS50::CGame::DeleteFactories();
        mSingletons.reset();
        GameFolderTest::TearDown();
    }

    // A level window in the tree, owned by the root.
    TLevel* OpenLevel()
    {
        auto* level = new TLevel(&cursors);
        TS50::gRootWindow->AddChild(level);
        return level;
    }
    static TS50::kxCWindow* Find(const char* name)
    {
        return TS50::gWindowManager->FindWindow(name);
    }
    // Runs the button's action as its click would, outside the window update.
    static void Press(TS50::kxCWindow* menu, const char* button)
    {
        auto* control = menu ? dynamic_cast<TS50::kxCButton*>(menu->FindByName(button)) : nullptr;
        ASSERT_NE(control, nullptr) << button;
        ASSERT_NE(control->GetAction(), nullptr) << button;
        control->GetAction()->Run();
    }

    std::optional<gametest::FrameworkSingletons> mSingletons;
    gametest::EchoStrings strings;
    gametest::RecordingCursors cursors;
    TS50::CGame mGame;
};

} // namespace playtest
