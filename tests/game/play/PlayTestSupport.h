#pragma once

// The play layer over a window manager with an empty scene: the game's factories and services
// (CGame), a string table held in the test, layouts written into a scratch folder, and a level
// window whose entity manager runs the real play objects with a cursor manager that records.

#include "FrameworkTestSupport.h"

#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxICursorManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/kxIStringTable.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/CGame.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace playtest
{

class TStrings : public TS50::kxIStringTable
{
public:
    TS50::TString GetString(const TS50::TString& label) override
    {
        const auto text = texts.find(label.CStr());
        return text == texts.end() ? TS50::TString("#####") : TS50::TString(text->second.c_str());
    }

    std::map<std::string, std::string> texts;
};

// "show x,y" and "hide x,y" for each call.
class TRecordingCursors : public TS50::kxICursorManager
{
public:
    void CountMisclick() override {}
    void ShowCursor(bool show, const TS50::TVec2i&) override
    {
        calls.push_back(show ? "show" : "hide");
    }
    bool IsCursorShown() override { return true; }
    void ResetCursorForLevel() override {}
    void SetEntityCursor(TS50::kxIEntity*, const TS50::TVec2i&) override {}
    void SetDefaultCursor(const TS50::TVec2i&) override {}
    void ShowRollOver(TS50::kxIEntity*, const TS50::TVec2i&) override {}
    int GetCurrentKind() const override { return 0; }
    int GetCursorFrame() override { return 0; }

    std::vector<std::string> calls;
};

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

class PlayTest : public frameworktest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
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
        TS50::gStringTable = &strings;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        mGame.CreateFactories();
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        TS50::kxCWindowManager::Create(std::make_shared<TS50::kxIScene>());
    }
    void TearDown() override
    {
        TS50::kxCWindowManager::Destroy();
        TS50::CGame::DeleteFactories();
        TS50::kxCHOGCore::DeleteInstance();
        TS50::gStringTable = nullptr;
        FolderTest::TearDown();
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

    TStrings strings;
    TRecordingCursors cursors;
    TS50::CGame mGame;
};

} // namespace playtest
