// The player profile menus: the choice of player for no, one and every slot used, selecting,
// confirming and deleting a player, and the new player's name (empty, taken, too long), mode,
// text cursor and start of the first game.
#include "tests/support/game/MenuFlowTest.h"

#include "game/framework/gui/kxCRadioButton.h"
#include "game/framework/gui/kxCTextButton.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/kxCHOGChoosePlayerMenu.h"
#include "game/play/kxCHOGNewPlayerMenu.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace TS50;

namespace
{

class ProfileMenusTest : public gametest::MenuFlowTest
{
protected:
    void SetUp() override
    {
        MenuFlowTest::SetUp();
        // The menus opened by each test read their players from gProfileManager, so it has to
        // exist before the first Open.
        kxCProfileManager::Create();
    }
    // A failed ASSERT_TRUE inside this helper returns only from the helper, not from the calling
    // test; the streamed name shows which player could not be added.
    static void AddPlayers(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            ASSERT_TRUE(gProfileManager->NewProfile(name, true)) << name;
    }
    static int LastProfile() { return gProfileManager->GetGlobalFile()->GetInt("lastProfile"); }
    // The slots that show, as "name" with "*" for the selected one.
    static std::string Slots()
    {
        // Walks the three slot buttons ChoosePlayerProfile0 to 2 and skips any that is missing or
        // disabled, so two players with the second selected give "Ada Bo*".
        std::string slots;
        for (int i = 0; i < 3; ++i)
        {
            auto* slot = dynamic_cast<kxCTextButton*>(
                Find(TString::Format("ChoosePlayerProfile%d", i).CStr()));
            if (!slot || !slot->IsEnabled())
                continue;
            slots += (slots.empty() ? "" : " ") + std::string(slot->GetText().CStr()) +
                     (slot->IsSelected() ? "*" : "");
        }
        return slots;
    }
    // Settles first, then feeds one character per step to the key input handler; "\b" is sent like
    // any other character and erases the last one.
    static void Type(const std::string& text)
    {
        Settle();
        for (char c : text)
        {
            gKeyInputHandler->SetPendingChar(c);
            gKeyInputHandler->Update();
            Step();
        }
    }
    // Null when no window of that name is open or when it is not a new-player menu.
    static kxCHOGNewPlayerMenu* NewPlayerMenu()
    {
        return dynamic_cast<kxCHOGNewPlayerMenu*>(Find("NewPlayerMenuWindow"));
    }
};

// With no player only New is on; one player turns on OK and Delete; three players fill every slot,
// so New goes off. The player added last is the selected one.
TEST_F(ProfileMenusTest, TheChooserOffersWhatTheNumberOfPlayersAllows)
{
    struct Case
    {
        std::vector<const char*> players;
        bool ok, create, remove;
        const char* slots;
    };
    const Case cases[] = {
        {{}, false, true, false, ""},
        {{"Ada"}, true, true, true, "Ada*"},
        {{"Ada", "Bo", "Cy"}, true, false, true, "Ada Bo Cy*"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slots);
        for (const char* name : c.players)
            ASSERT_TRUE(gProfileManager->NewProfile(name, true));
        kxCWindow* chooser = Open("gui/layouts/menus/choosePlayerMenu.txt");
        EXPECT_EQ(Enabled("ChoosePlayerOKButton"), c.ok);
        EXPECT_EQ(Enabled("ChoosePlayerNewButton"), c.create);
        EXPECT_EQ(Enabled("ChoosePlayerDeleteButton"), c.remove);
        EXPECT_FALSE(Enabled("ChoosePlayerEditButton"));
        EXPECT_EQ(Slots(), c.slots);
        gWindowManager->CloseWindow(false, chooser);
        // Clears every profile so that the next case starts again from no players.
        while (gProfileManager->GetProfileCount() > 0)
            gProfileManager->DeleteCurrentProfile();
    }
}

TEST_F(ProfileMenusTest, ASlotSelectsAtOnceAndOkConfirmsIntoTheMainMenu)
{
    AddPlayers({"Ada", "Bo"});
    // The location is set on the current player, Bo (added last), so only Bo has a game to
    // continue.
    gProfileManager->GetCurrentPlayer()->SetCurrentLocation("levels/hall.txt");
    kxCWindow* menu = Open("gui/layouts/menus/mainMenu.txt");
    Open("gui/layouts/menus/choosePlayerMenu.txt", menu);
    EXPECT_EQ(Slots(), "Ada Bo*");

    // A slot switches the player at once, before OK: lastProfile becomes 0 and the current data
    // file becomes profile 0's file name plus ".dat".
    Press("ChoosePlayerProfile0");
    EXPECT_EQ(LastProfile(), 0);
    EXPECT_STREQ(gProfileManager->GetCurrentPlayer()->GetDataFile()->GetFileName().CStr(),
                 (gProfileManager->GetProfileFileName(0) + ".dat").CStr());
    EXPECT_EQ(Slots(), "Ada* Bo");

    // Ada has no game to continue: the main menu offers a new one once OK is pressed.
    Press("ChoosePlayerOKButton");
    EXPECT_EQ(Find("ChoosePlayerMenuWindow"), nullptr);
    EXPECT_TRUE(Enabled("MainMenuNewGameButton"));
    EXPECT_FALSE(Enabled("MainMenuContinueButton"));
    EXPECT_EQ(TextOf("MainMenuWelcomeMessage"), "welcome");
}

TEST_F(ProfileMenusTest, DeleteAsksFirstAndOnlyYesRemovesThePlayer)
{
    AddPlayers({"Ada", "Bo"});
    Open("gui/layouts/menus/choosePlayerMenu.txt");
    struct Case
    {
        bool yes;
        const char* slots;
        bool ok;
    };
    // The cases run in order on shared state: No keeps both players, the first Yes removes the
    // selected Bo, the second removes Ada and leaves no slot, so OK and Delete go off while New
    // stays on.
    for (const Case& c :
         {Case{false, "Ada Bo*", true}, Case{true, "Ada*", true}, Case{true, "", false}})
    {
        SCOPED_TRACE(c.slots);
        Press("ChoosePlayerDeleteButton");
        ASSERT_NE(Find("ConfirmMenuWindow"), nullptr);
        EXPECT_EQ(Find("ConfirmMenuWindow")->GetParent(), Find("ChoosePlayerMenuWindow"));
        // The question gets its texts and answers in the chooser's next step.
        Step();
        EXPECT_EQ(TextOf("ConfirmMenuTitle"), "deletetitle");
        EXPECT_EQ(TextOf("ConfirmMenuMessage"), "deleteconfirm");
        Press(c.yes ? "ConfirmYesButton" : "ConfirmNoButton");
        EXPECT_EQ(Find("ConfirmMenuWindow"), nullptr);
        EXPECT_EQ(Slots(), c.slots);
        EXPECT_EQ(Enabled("ChoosePlayerOKButton"), c.ok);
        EXPECT_EQ(Enabled("ChoosePlayerDeleteButton"), c.ok);
        EXPECT_TRUE(Enabled("ChoosePlayerNewButton"));
    }
    // With no player left, lastProfile holds -1.
    EXPECT_EQ(LastProfile(), -1);
}

// A player whose file cannot be read at the moment a slot chooses them is told so at once, in the
// info box over the menus, and only once however often they are chosen.
TEST_F(ProfileMenusTest, ChoosingAPlayerWhoseFileCannotBeReadTellsAtOnce)
{
    AddPlayers({"Ada", "Bo"});
    kxCWindow* menu = Open("gui/layouts/menus/mainMenu.txt");
    Open("gui/layouts/menus/choosePlayerMenu.txt", menu);
    Press("ChoosePlayerProfile0");
    // A step lets any message about Ada's file show; Ada's file reads, so no info box appears.
    Step();
    EXPECT_EQ(Find("InfoBoxWindow"), nullptr);
    // Bo's file becomes a folder: it is there but cannot be read.
    const std::filesystem::path bo =
        mRoot / "user" / (gProfileManager->GetProfileFileName(1) + ".dat").CStr();
    // The file is replaced by a folder with something inside, so the path exists but cannot be
    // read as a file.
    std::filesystem::remove(bo);
    std::filesystem::create_directories(bo / "inside");

    Press("ChoosePlayerProfile1");
    Step();
    ASSERT_NE(Find("InfoBoxWindow"), nullptr);
    EXPECT_EQ(TextOf("InfoBoxMessage"), "saveunreadable");
    Press("InfoBoxButton");
    Step();
    EXPECT_EQ(Find("InfoBoxWindow"), nullptr);
    EXPECT_EQ(Find("MainMenuWindow"), menu);

    // Going back to Ada and choosing Bo again does not bring the box back, and the folder is left
    // as it was.
    Press("ChoosePlayerProfile0");
    Press("ChoosePlayerProfile1");
    Step();
    EXPECT_EQ(Find("InfoBoxWindow"), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(bo / "inside"));
}

TEST_F(ProfileMenusTest, ANewPlayerNeedsAFreeNameOfAtMostTwelveCharacters)
{
    AddPlayers({"Ada"});
    // The chooser is opened over the main menu, so the new-player menu's Cancel is on.
    kxCWindow* chooser =
        Open("gui/layouts/menus/choosePlayerMenu.txt", Open("gui/layouts/menus/mainMenu.txt"));
    Press("ChoosePlayerNewButton");
    kxCHOGNewPlayerMenu* menu = NewPlayerMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetParent(), chooser);
    EXPECT_TRUE(Enabled("NewPlayerCancelButton")) << "opened from the chooser";
    // With Cancel shown, OK stands 110 to the left of the menu's x.
    EXPECT_EQ(Find("NewPlayerOkButton")->GetPosition().x, menu->GetPosition().x - 110)
        << "OK and Cancel where the layout puts them";
    EXPECT_FALSE(Enabled("NewPlayerOkButton")) << "no name yet";
    auto* field = dynamic_cast<kxCTextButton*>(Find("NewPlayerTextField"));
    EXPECT_STREQ(field->GetText().CStr(), "pleaseenteraname");

    Type("Ada");
    EXPECT_STREQ(menu->GetEnteredName().CStr(), "Ada");
    EXPECT_TRUE(Enabled("NewPlayerOkButton"));
    // A taken name: the box with an empty title, and the menu stays.
    Press("NewPlayerOkButton");
    ASSERT_NE(Find("InfoBoxWindow"), nullptr);
    EXPECT_EQ(Find("InfoBoxWindow")->GetParent(), menu);
    // The box's title and message texts are set only in the step after it opens.
    Step();
    EXPECT_EQ(TextOf("InfoBoxTitle"), "");
    EXPECT_EQ(TextOf("InfoBoxMessage"), "nameinuse");
    // Its OK closes only the box: the main menu is there.
    kxCWindow* mainMenu = Find("MainMenuWindow");
    Press("InfoBoxButton");
    EXPECT_EQ(Find("InfoBoxWindow"), nullptr);
    EXPECT_EQ(Find("MainMenuWindow"), mainMenu);
    EXPECT_EQ(NewPlayerMenu(), menu);
    EXPECT_EQ(gProfileManager->GetProfileCount(), 1);

    // Back to nothing, then far too much.
    Type("\b\b\b");
    EXPECT_TRUE(menu->GetEnteredName().IsEmpty());
    EXPECT_FALSE(Enabled("NewPlayerOkButton"));
    // The name is cut at twelve characters: the eleven of "Bartholomew" plus the space after them.
    Type("Bartholomew the Third");
    EXPECT_STREQ(menu->GetEnteredName().CStr(), "Bartholomew ");

    Press("NewPlayerCancelButton");
    EXPECT_EQ(NewPlayerMenu(), nullptr);
    EXPECT_EQ(gProfileManager->GetProfileCount(), 1);
}

TEST_F(ProfileMenusTest, TheFirstPlayerCannotCancelAndOkStartsTheFirstScene)
{
    // With no player, the main menu opens the new-player menu itself within one step, and Cancel
    // stays off because there is nobody to go back to.
    kxCWindow* mainMenu = Open("gui/layouts/menus/mainMenu.txt");
    Step();
    kxCHOGNewPlayerMenu* menu = NewPlayerMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetParent(), mainMenu);
    EXPECT_FALSE(Enabled("NewPlayerCancelButton"));
    EXPECT_EQ(Find("NewPlayerOkButton")->GetPosition().x, menu->GetPosition().x)
        << "OK alone stands in the middle";

    // The challenge mode, then a name.
    auto* challenge = dynamic_cast<kxCRadioButton*>(Find("NewPlayerRadioChallenge"));
    ASSERT_NE(challenge, nullptr);
    challenge->Select();
    Type("Zoe");
    Press("NewPlayerOkButton");
    ASSERT_EQ(gProfileManager->GetProfileCount(), 1);
    EXPECT_STREQ(gProfileManager->GetProfileName(0).CStr(), "Zoe");
    // Selecting the challenge radio button before OK makes the new player non-casual.
    EXPECT_FALSE(gProfileManager->GetCurrentPlayer()->IsCasualMode());
    // The main menu goes at once, with the menu over it; the first scene waits for the fade.
    EXPECT_EQ(Find("MainMenuWindow"), nullptr);
    EXPECT_EQ(NewPlayerMenu(), nullptr);
    EXPECT_STREQ(kxCHOGCore::Instance()->GetPendingScene().CStr(), "levels/demo/demo.txt");
    EXPECT_EQ(FindScreenFade()->GetFadeTarget(), kxIScreenFade::kCovered);
    EXPECT_TRUE(IsScreenFading()) << "the main menu had begun to fade in";
}

TEST_F(ProfileMenusTest, TheTextCursorBlinksAfterTheFieldIsClicked)
{
    AddPlayers({"Ada"});
    Open("gui/layouts/menus/newPlayerMenu.txt");
    kxCHOGNewPlayerMenu* menu = NewPlayerMenu();
    auto* cursor = dynamic_cast<kxCTextBox*>(Find("NewPlayerCursor"));
    ASSERT_NE(cursor, nullptr);
    // The blink phase stays 0 until the field is clicked.
    EXPECT_EQ(menu->GetCursorBlinkMs(), 0);
    Press("NewPlayerTextField");
    EXPECT_STREQ(dynamic_cast<kxCTextButton*>(Find("NewPlayerTextField"))->GetText().CStr(), "")
        << "the placeholder goes";
    const struct
    {
        int ms;
        int phase;
        bool shown;
    } steps[] = {{0, 1, true}, {100, 101, true}, {27, 128, false}, {127, 255, false}, {1, 1, true}};
    for (const auto& step : steps)
    {
        Step(step.ms);
        EXPECT_EQ(menu->GetCursorBlinkMs(), step.phase);
        EXPECT_EQ(cursor->GetFadeOverlay()->IsVisible(), step.shown) << step.phase;
    }
    EXPECT_STREQ(cursor->GetTextSprite()->GetText().CStr(), "|");
    // Right of the field's (empty) text.
    EXPECT_EQ(cursor->GetPosition().x, Find("NewPlayerTextField")->GetPosition().x + 5);
}

// Without a keyboard the platform is asked for the name.
class NoKeyboardPlatform : public kxCPlatformCV
{
public:
    bool HasKeyboard() override { return false; }
    // Records the maximum length it is asked for and returns whatever answer the test set.
    TString GetDefaultPlayerName(TString, TString, int maxLength) override
    {
        asked = maxLength;
        return answer;
    }
    TString answer;
    int asked = 0;
};

TEST_F(ProfileMenusTest, WithoutAKeyboardThePlatformsAnswerIsCutToTwelve)
{
    // Swaps the platform singleton for one without a keyboard; the instance is deleted again at
    // the end of the test.
    kxCPlatformCV::DeleteInstance();
    auto* platform = new NoKeyboardPlatform();
    gPlatform = platform;
    Open("gui/layouts/menus/newPlayerMenu.txt");
    kxCHOGNewPlayerMenu* menu = NewPlayerMenu();
    auto* field = dynamic_cast<kxCTextButton*>(Find("NewPlayerTextField"));
    // Each click on the field asks the platform: a 20-character answer is cut to 12, an empty one
    // keeps the placeholder with OK off, and "Lu" is kept whole.
    for (const char* answer : {"Maximilian the Great", "", "Lu"})
    {
        platform->answer = answer;
        Press("NewPlayerTextField");
        EXPECT_EQ(platform->asked, 12);
        // The expected length is min(12, strlen): 20 gives 12, 0 gives 0, 2 gives 2.
        EXPECT_EQ(menu->GetEnteredName().Length(), std::min<int>(12, std::strlen(answer)));
        EXPECT_STREQ(field->GetText().CStr(),
                     *answer ? menu->GetEnteredName().CStr() : "pleaseenteraname");
        EXPECT_EQ(Enabled("NewPlayerOkButton"), *answer != 0);
    }
    kxCPlatformCV::DeleteInstance();
}

} // namespace
