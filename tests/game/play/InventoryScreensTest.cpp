// The well-done screen's sound, picture and second on screen, and the collect-inventory
// screen's icon, text and done button.
#include "CodeLevelTestSupport.h"
#include "LevelTestSupport.h"

#include "game/entities/kxCInventoryComponent.h"
#include "game/framework/GameRandom.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxITextSprite.h"
#include "game/play/kxCHOGCollectInventoryScreen.h"
#include "game/play/kxCHOGWellDoneScreen.h"

using namespace TS50;

namespace
{

// Writes minimal layouts for the well-done screen and the pause menu, indexes the asset tree, and
// sends audio to a recorder whose calls list the tests compare.
class InventoryScreens : public codeleveltest::CodeLevelTest
{
protected:
    void SetUp() override
    {
        CodeLevelTest::SetUp();
        Write("assets/gui/layouts/game/wellDone.txt",
              "kxCHOGWellDoneScreen { name = WellDoneScreenWindow width = 1024 height = 768 }");
        Write("assets/gui/layouts/game/pauseMenu.txt",
              "kxCHOGPauseMenu { name = PauseMenuWindow }");
        Index();
        gAudioManager = &audio;
    }
    void TearDown() override
    {
        // Cleared before the base tear-down so the global never outlives the member recorder it
        // points at.
        gAudioManager = nullptr;
        CodeLevelTest::TearDown();
    }

    static kxCWindow* Open(const char* layout)
    {
        // LoadLayout only queues the window; AttachPending puts it in the tree so FindWindow can
        // see it.
        kxCWindow* window = gWindowManager->LoadLayout(layout, true, gRootWindow);
        gWindowManager->AttachPending();
        return window;
    }
    static kxCWindow* Find(const char* name) { return gWindowManager->FindWindow(name); }
    static std::string TextOf(const char* name)
    {
        auto* box = dynamic_cast<kxCTextBox*>(Find(name));
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "(none)";
    }
    // The sound and picture numbers the screen draws from the seed.
    static std::pair<int, int> Draws(uint32_t seed)
    {
        gRandomSeed = seed;
        // Replays the screen's two draws: the low bit of the first gives sound 1 or 2 and the
        // second modulo 3 gives picture 1 to 3; an odd first draw means sound 2, and a second draw
        // of 7 means picture 2.
        const int sound = static_cast<int>(NextRandom() & 1) + 1;
        const int picture = static_cast<int>(NextRandom() % 3) + 1;
        // The seed is restored so the screen, when opened, draws the same two numbers.
        gRandomSeed = seed;
        return {sound, picture};
    }

    leveltest::RecordingAudio audio;
};

TEST_F(InventoryScreens, TheWellDoneScreenCheersAndClosesAfterASecond)
{
    // For each seed only the picture that seed will pick is written, so the message window appears
    // only if the screen chose that file.
    for (uint32_t seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        audio.calls.clear();
        const auto [sound, picture] = Draws(seed);
        Write(("assets/fx/wellDone/congrats" + std::to_string(picture) + ".png").c_str(),
              "picture");
        Index();
        Open("gui/layouts/game/wellDone.txt");
        EXPECT_EQ(audio.calls, std::vector<std::string>(
                                   {"stop all", "play audio/sfx/congratulations" +
                                                    std::to_string(sound) + ".ogg group 0"}));
        ASSERT_NE(Find("wellDoneScreenMessage"), nullptr);
        EXPECT_EQ(Find("wellDoneScreenMessage")->GetParent(), Find("WellDoneScreenWindow"));

        // A pause menu opened over it is closed on the next frame.
        Open("gui/layouts/game/pauseMenu.txt");
        // After 999 ms the pause menu is gone but the screen stays; one more millisecond, 1000 in
        // all, closes it.
        gWindowManager->UpdateWindows(999);
        EXPECT_EQ(Find("PauseMenuWindow"), nullptr);
        EXPECT_NE(Find("WellDoneScreenWindow"), nullptr);
        gWindowManager->UpdateWindows(1);
        EXPECT_EQ(Find("WellDoneScreenWindow"), nullptr);
        // Removed and reindexed so the next seed's screen cannot find this picture.
        std::filesystem::remove(mRoot / "assets/fx/wellDone" /
                                ("congrats" + std::to_string(picture) + ".png"));
        Index();
    }
}

TEST_F(InventoryScreens, WithoutItsPictureTheWellDoneScreenOnlyPlaysItsSound)
{
    Open("gui/layouts/game/wellDone.txt");
    // No picture was written, yet both calls, stop all and the sound, still happen.
    EXPECT_EQ(audio.calls.size(), 2u);
    EXPECT_EQ(Find("wellDoneScreenMessage"), nullptr);
}

TEST_F(InventoryScreens, TheCollectInventoryScreenShowsTheItemUntilDone)
{
    Write("assets/gui/layouts/game/collectInventory.txt",
          "kxCHOGCollectInventoryScreen { name = CollectInventoryWindow\n"
          " Panel { name = CollectInventoryItemGraphic image = inventoryIcons/blank.png }\n"
          " TextBox { name = CollectInventoryTxt }\n"
          " Button { name = CollectInventoryDoneButton } }");
    Write("assets/inventoryIcons/blank.png", "icon");
    Write("assets/inventoryIcons/key.png", "icon");
    Write("assets/inventoryIcons/gemB.png", "icon");
    Index();
    strings.texts["collect-key"] = "A small brass key";
    strings.texts["collect-gem"] = "A green gem";
    struct Case
    {
        const char* name;
        const char* picture;
        const char* text;
    };
    const Case cases[] = {
        // No big icon: the strip icon.
        {"INV-key", "inventoryIcons/key.png", "A small brass key"},
        // An assembled item is shown without its part count.
        {"INV-gem-2", "inventoryIcons/gemB.png", "A green gem"},
    };
    MakeManager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        kxIEntity* item = Add(0, c.name);
        kxCInventoryComponent* inventory = nullptr;
        ASSERT_TRUE(GetComponent(item, inventory));
        // Holding every part makes the item complete, the state the screen is shown for.
        inventory->partsHeld = inventory->partCount;
        Open(kxCHOGCollectInventoryScreen::kLayout);
        kxCHOGCollectInventoryScreen::ShowItem(item);
        // The chosen picture is seen only through the log line the panel writes when its texture
        // is replaced.
        EXPECT_NE(LogText().find(std::string("Replacing panel texture: ") + c.picture),
                  std::string::npos);
        EXPECT_EQ(TextOf("CollectInventoryTxt"), c.text);

        // Done closes the screen in the window manager's update after the click delay.
        auto* done = dynamic_cast<kxCButton*>(Find("CollectInventoryDoneButton"));
        ASSERT_NE(done, nullptr);
        done->Click();
        // The update runs past the button's click delay, and only then is the screen closed.
        gWindowManager->UpdateWindows(1000);
        EXPECT_EQ(Find("CollectInventoryWindow"), nullptr);
    }
    // Anything else leaves the screen as it is.
    Open(kxCHOGCollectInventoryScreen::kLayout);
    const std::string before = TextOf("CollectInventoryTxt");
    // A REQ- item has no inventory component, so the text stays as it was.
    kxCHOGCollectInventoryScreen::ShowItem(Add(0, "REQ-lamp"));
    EXPECT_EQ(TextOf("CollectInventoryTxt"), before);
}

} // namespace
