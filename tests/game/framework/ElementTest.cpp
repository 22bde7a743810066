// The GUI elements built from layouts: sizes, looks, clicks and their countdown, shortcuts,
// text entry, slider, check boxes, radio groups, delayed fills and the particle panel.
#include "tests/game/framework/ElementTestSupport.h"

#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCCheckBox.h"
#include "game/framework/gui/kxCDelayedTextButton.h"
#include "game/framework/gui/kxCLevelWindow.h"
#include "game/framework/gui/kxCPanel.h"
#include "game/framework/gui/kxCParticlePanel.h"
#include "game/framework/gui/kxCRadioButton.h"
#include "game/framework/gui/kxCSlider.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCTextButton.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxISprite.h"
#include "game/framework/kxITextSprite.h"

using namespace TS50;

namespace
{

// A level window whose pause the test sets through the public paused field. The other overrides do
// nothing, and HasEntityManager answers false, so no level content is loaded.
class PausableLevel : public kxCLevelWindow
{
public:
    void Load(const TString&, kxICursorManager*) override {}
    bool IsPaused() const override { return paused; }
    bool HasEntityManager() const override { return false; }
    void StopMovie() override {}

    // Read by IsPaused. DelayedButtonsFill flips it to show that a delayed button's fill stops
    // advancing while the level is paused.
    bool paused = false;
};

// A game object with a level slot and a profile manager, both ended with the scope.
struct GameScope
{
    // The profile manager is created before gGame points at the member game, so a test can use
    // gProfileManager as soon as the scope exists.
    GameScope()
    {
        kxCProfileManager::Create();
        gGame = &game;
    }
    // gGame is cleared before the member game is destroyed. The profile manager's global is then
    // deleted and nulled, so the next test starts without one.
    ~GameScope()
    {
        gGame = nullptr;
        delete gProfileManager;
        gProfileManager = nullptr;
    }
    kxCGame game;
};

class Elements : public frameworktest::ElementTest
{
protected:
    // These images exist before any layout loads. Their sizes are what the tests expect back:
    // b.png gives 64 by 32 to panels and buttons, and box.png gives the 20 seen after
    // ReplaceTexture.
    void SetUp() override
    {
        ElementTest::SetUp();
        WriteImage("gui/b.png", 64, 32);
        WriteImage("gui/box.png", 20, 20);
        WriteImage("gui/bar.png", 100, 8);
        WriteImage("gui/knob.png", 16, 16);
        WriteImage("gui/fill.png", 40, 20);
    }

    // Which look sprites of a button show: "0", "1", "2" or "" for none.
    static std::string Shown(kxCButton* button)
    {
        // Indices are appended in order and a missing look counts as hidden. For example, looks 0
        // and 2 showing would give "02".
        std::string out;
        for (int i = 0; i < 3; ++i)
            if (button->GetLook(i) && button->GetLook(i)->IsVisible())
                out += std::to_string(i);
        return out;
    }
    // The tests see "0" for an unchecked box, "1" while it is pressed and "2" once it is checked.
    static std::string Shown(kxCCheckBox* box)
    {
        std::string out;
        for (int i = 0; i < 4; ++i)
            if (box->GetLook(i) && box->GetLook(i)->IsVisible())
                out += std::to_string(i);
        return out;
    }

    // All three button looks share one image, so a button's size and hit area come from b.png
    // alone.
    static constexpr const char* kButtonLooks =
        "imageUp = gui/b.png imageOver = gui/b.png imageDown = gui/b.png";
    // The four check box looks all use box.png. The Broken box below gives only imageOff, to show
    // what happens without the rest.
    static constexpr const char* kBoxLooks = "imageOff = gui/box.png imageOffOver = gui/box.png "
                                             "imageOn = gui/box.png imageOnOver = gui/box.png";
};

} // namespace

// Panels, plain buttons and text buttons are sized three different ways here. An image panel and a
// TextButton keep their image's 64 by 32 even with width 300. A Button given width 300 is 300 wide
// but 0 high. A Button with no width takes its image size.
TEST_F(Elements, ImageSizeAgainstTheLayoutWidth)
{
    Load(std::string("Panel { name = Top\n"
                     " Panel { name = P image = gui/b.png width 300 }\n"
                     " Button { name = B1 imageUp = gui/b.png width 300 }\n"
                     " Button { name = B2 imageUp = gui/b.png }\n"
                     " TextButton { name = T ") +
         kButtonLooks + " width 300 }\n}");
    // Each case names a window and the width and height it is expected to have after the load.
    struct Case
    {
        const char* name;
        int width;
        int height;
    } cases[] = {{"P", 64, 32}, {"B1", 300, 0}, {"B2", 64, 32}, {"T", 64, 32}};
    for (const Case& c : cases)
    {
        kxCWindow* window = gWindowManager->FindWindow(c.name);
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_EQ(window->GetWidth(), c.width) << c.name;
        EXPECT_EQ(window->GetHeight(), c.height) << c.name;
    }
    // Loading a panel's image writes this line to the log.
    EXPECT_NE(Log().find("Loading panel texture: gui/b.png"), std::string::npos);
}

TEST_F(Elements, ShortcutKeysAndTheirMarking)
{
    Load(std::string("Panel { name = Top\n"
                     " Button { name = One imageUp = gui/b.png shortcutKey = Q }\n"
                     " Button { name = Two imageUp = gui/b.png shortcutKey = QX }\n"
                     " TextButton { name = Quit text = &quit ") +
         kButtonLooks + " }\n TextButton { name = Amp text = & " + kButtonLooks + " }\n}");
    // A one-letter shortcutKey sets that key. A longer value such as QX leaves the shortcut at 0.
    EXPECT_EQ(Find<kxCButton>("One")->GetShortcutKey(), 'Q');
    EXPECT_EQ(Find<kxCButton>("Two")->GetShortcutKey(), 0);
    auto* quit = Find<kxCTextButton>("Quit");
    // In a text button's text, & before a letter makes that letter, upper-cased, the shortcut, and
    // the letter is shown wrapped in <u> tags.
    EXPECT_EQ(quit->GetShortcutKey(), 'Q');
    EXPECT_EQ(quit->GetText(), "<u>q</u>uit");
    // SetTextId shows the id as given: the & is not turned into a marking here.
    quit->SetTextId("&other");
    EXPECT_EQ(quit->GetText(), "&other");
    auto* amp = Find<kxCTextButton>("Amp");
    // A lone & with no letter after it gives no shortcut and is shown as written.
    EXPECT_EQ(amp->GetShortcutKey(), 0);
    EXPECT_EQ(amp->GetText(), "&");
}

TEST_F(Elements, AClickRunsItsAction200msLaterWithInputLocked)
{
    Load(std::string("Panel { Button { name = B ") + kButtonLooks + " } }");
    auto* button = Find<kxCButton>("B");
    frameworktest::CountingAction action;
    button->SetAction(&action);
    // The button's position is the press point; 200 pixels to the right lies outside its 64-pixel
    // width.
    const TVec2i centre = button->GetPosition();
    EXPECT_EQ(Shown(button), "0");

    // Pressed, moved off and released: back to the up look, no click.
    EXPECT_TRUE(gWindowManager->OnMouseDown(centre));
    EXPECT_EQ(Shown(button), "1");
    EXPECT_TRUE(gWindowManager->OnMouseMove({centre.x + 200, centre.y}));
    EXPECT_EQ(Shown(button), "0");
    EXPECT_TRUE(gWindowManager->OnMouseUp({centre.x + 200, centre.y}));
    EXPECT_EQ(Shown(button), "0");
    EXPECT_EQ(button->GetClickCountdown(), 0);

    // A press and release on the button start a 200 ms countdown. They also lock input for the
    // whole window manager and play fit.ogg once.
    gWindowManager->OnMouseDown(centre);
    gWindowManager->OnMouseUp(centre);
    EXPECT_EQ(button->GetClickCountdown(), 200);
    EXPECT_TRUE(gWindowManager->IsInputLocked());
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"audio/sfx/fit.ogg"});
    // Locked: another press is swallowed and changes nothing.
    EXPECT_TRUE(gWindowManager->OnMouseDown(centre));
    EXPECT_FALSE(button->IsPressed());

    // The times add up to 50, 100, 199, 200 and 216 ms. Look 2 shows at 50 ms and look 1 at 100
    // and 199 ms. At 200 ms the action runs once and the up look returns. The extra 16 ms shows
    // that it does not run again.
    struct Step
    {
        int ms;
        const char* look;
        int runs;
    } steps[] = {{50, "2", 0}, {50, "1", 0}, {99, "1", 0}, {1, "0", 1}, {16, "0", 1}};
    for (const Step& step : steps)
    {
        gWindowManager->UpdateWindows(step.ms);
        EXPECT_EQ(Shown(button), step.look) << "after " << step.ms;
        EXPECT_EQ(action.runs, step.runs) << "after " << step.ms;
    }
    // The input lock ends together with the countdown.
    EXPECT_FALSE(gWindowManager->IsInputLocked());

    // A disabled button shows no look at all, and a press does not leave it pressed.
    button->SetEnabled(false);
    EXPECT_EQ(Shown(button), "");
    EXPECT_FALSE(gWindowManager->OnMouseDown(centre) && button->IsPressed());
}

TEST_F(Elements, AShortcutIsBlockedByAModalMenuButTakenOverTheLevel)
{
    Load(std::string("Panel { Button { name = B shortcutKey = Q ") + kButtonLooks + " } }");
    auto* button = Find<kxCButton>("B");
    // A modal menu loaded on top keeps the shortcut from reaching the button, so no countdown
    // starts.
    kxCWindow* menu = Load("Panel { name = Menu }", true);
    gKeyInputHandler->SetPendingKeyCode('Q');
    gKeyInputHandler->Update();
    EXPECT_EQ(button->GetClickCountdown(), 0);

    // Once the menu is closed, a modal panel named kxCHOGGameLevel is on top instead, and the same
    // key now reaches the button beneath it.
    gWindowManager->CloseWindow(false, menu);
    Load("Panel { name = kxCHOGGameLevel }", true);
    gKeyInputHandler->SetPendingKeyCode('Q');
    gKeyInputHandler->Update();
    EXPECT_EQ(button->GetClickCountdown(), 200);
    // No second click while one counts down.
    EXPECT_FALSE(button->OnKeyDown('Q'));
}

TEST_F(Elements, TextEntry)
{
    kxCWindow* menu =
        Load(std::string("Panel { TextButton { name = Name ") + kButtonLooks + " } }", true);
    auto* field = Find<kxCTextButton>("Name");
    frameworktest::CountingAction changed;
    // Entry starts empty with a placeholder and a limit of 12; the test sees 11 characters
    // accepted at most.
    field->BeginTextEntry("", "Your name", 12, &changed);
    EXPECT_EQ(field->GetText(), "Your name");

    // A refused key still clears the placeholder.
    EXPECT_FALSE(field->OnChar(8));
    EXPECT_FALSE(field->IsPlaceholderShown());
    EXPECT_EQ(field->GetEnteredText(), "");
    // A leading space returns true but is not added.
    EXPECT_TRUE(field->OnChar(' ')); // swallowed
    EXPECT_EQ(field->GetEnteredText(), "");
    // Typing stops taking characters after "Anna Maria "; the trailing "Lou" is dropped.
    for (char c : std::string("Anna Maria Lou"))
        field->OnChar(c);
    EXPECT_EQ(field->GetEnteredText(), "Anna Maria "); // 11 characters
    EXPECT_FALSE(field->OnChar('x'));
    // Character 8 removes the last character and is accepted; character 3 is refused.
    EXPECT_TRUE(field->OnChar(8));
    EXPECT_EQ(field->GetEnteredText(), "Anna Maria");
    EXPECT_FALSE(field->OnChar(3));
    // The tests check only the count of sounds and that the first is a click.
    EXPECT_EQ(SoundsPlayed().size(), 11u);
    EXPECT_EQ(SoundsPlayed()[0], "audio/sfx/click.ogg");

    // The change action runs on the next update, once, even though several edits came before it.
    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(field->GetText(), "Anna Maria");
    EXPECT_EQ(changed.runs, 1);

    // Another modal window on top: the field hears nothing.
    Load("Panel { name = Over }", true);
    EXPECT_FALSE(field->OnChar('z'));
    (void)menu;
}

TEST_F(Elements, SliderKnobFollowsItsValueAndTheDrag)
{
    WriteImage("gui/cap.png", 8, 8);
    // xPos -12 puts the slider at x 500, so the root's centre is 512 here; the 200-wide bar then
    // spans x 400 to 600.
    Load("Panel { Slider { name = S xPos = -12 width 200 imageBarMid = gui/bar.png "
         "imageBarLeft = gui/cap.png imageBarRight = gui/cap.png imageKnob = gui/knob.png "
         "imageKnobActive = gui/knob.png } }");
    auto* slider = Find<kxCSlider>("S");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetPosition().x, 500);
    // Not bound yet: the knob is not draggable.
    EXPECT_FALSE(slider->OnMouseDown({400, 384}));

    float volume = 0.25f;
    // The slider keeps a reference to volume, which later drags write into. At 0.25 the knob sits
    // at 400 + 0.25 × 200 = 450.
    slider->SetValue(volume);
    EXPECT_EQ(slider->GetKnobX(), 450);
    frameworktest::CountingAction released;
    slider->SetAction(&released);

    // A press on the bar away from the knob does nothing.
    EXPECT_FALSE(slider->OnMouseDown({550, 384}));
    EXPECT_FALSE(slider->IsDragging());

    // A press 2 pixels from the knob starts a drag and swaps to the active knob sprite.
    EXPECT_TRUE(slider->OnMouseDown({452, 384}));
    EXPECT_TRUE(slider->GetActiveKnob()->IsVisible());
    EXPECT_FALSE(slider->GetKnob()->IsVisible());
    // Moving 50 pixels right puts the knob at 500, which is (500 − 400) / 200 = 0.5. The value is
    // written straight into volume.
    EXPECT_TRUE(slider->OnMouseMove({502, 384}));
    EXPECT_FLOAT_EQ(volume, 0.5f);
    // A release at 900 is past the bar's right end, so the value stops at 1.0 and the knob at 600.
    // The action runs once on release, and the plain knob shows again.
    EXPECT_TRUE(slider->OnMouseUp({900, 384}));
    EXPECT_FLOAT_EQ(volume, 1.0f);
    EXPECT_EQ(slider->GetKnobX(), 600);
    EXPECT_EQ(released.runs, 1);
    EXPECT_TRUE(slider->GetKnob()->IsVisible());
}

TEST_F(Elements, CheckBoxesAndRadioGroups)
{
    // C's text &mute gives it shortcut M. G1 holds R1 and R2 in group 1 and R3 in group 2. G2
    // holds R4, also in group 1.
    Load(std::string("Panel { name = Top\n CheckBox { name = C text = &mute ") + kBoxLooks +
         " xPos = -200 }\n CheckBox { name = Broken imageOff = gui/box.png xPos = 200 }\n"
         " Panel { name = G1\n"
         "  RadioButton { name = R1 radioGroup 1 radioValue = true xPos = -100 " +
         kBoxLooks + " }\n  RadioButton { name = R2 radioGroup 1 xPos = -50 " + kBoxLooks +
         " }\n  RadioButton { name = R3 radioGroup 2 radioValue = true xPos = 0 " + kBoxLooks +
         " } }\n Panel { name = G2 RadioButton { name = R4 radioGroup 1 radioValue = true "
         "xPos 100 " +
         kBoxLooks + " } }\n}");
    auto* box = Find<kxCCheckBox>("C");
    const TVec2i at = box->GetPosition();
    EXPECT_EQ(box->GetShortcutKey(), 'M');
    // Before BindValue a press does not leave the box pressed.
    EXPECT_FALSE(gWindowManager->OnMouseDown(at) && box->IsPressed()) << "unbound";

    bool mute = false;
    box->BindValue(mute);
    frameworktest::CountingAction toggled;
    box->SetAction(&toggled);
    EXPECT_EQ(Shown(box), "0");
    gWindowManager->OnMouseDown(at);
    EXPECT_EQ(Shown(box), "1");
    gWindowManager->OnMouseMove({at.x + 100, at.y});
    EXPECT_EQ(Shown(box), "0");
    gWindowManager->OnMouseUp({at.x + 100, at.y}); // released outside: unchanged
    EXPECT_FALSE(mute);
    // A press and release on the box flip the bound bool to true, run the action once and show
    // look 2.
    gWindowManager->OnMouseDown(at);
    gWindowManager->OnMouseUp(at);
    EXPECT_TRUE(mute);
    EXPECT_EQ(toggled.runs, 1);
    EXPECT_EQ(Shown(box), "2");

    // A box missing images has no hit area.
    auto* broken = Find<kxCCheckBox>("Broken");
    bool unused = false;
    broken->BindValue(unused);
    // The box with missing images refuses a press. The log names imageOffOver, the first look it
    // lacks.
    EXPECT_FALSE(broken->OnMouseDown(broken->GetPosition()));
    EXPECT_NE(Log().find("Check box Broken has no imageOffOver"), std::string::npos);

    // Clicking R2 turns off only R1. R3 is in another group, and R4 shares group 1 but sits under
    // another panel, so both stay true.
    auto* r2 = Find<kxCRadioButton>("R2");
    gWindowManager->OnMouseDown(r2->GetPosition());
    gWindowManager->OnMouseUp(r2->GetPosition());
    const char* names[] = {"R1", "R2", "R3", "R4"};
    const bool values[] = {false, true, true, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Find<kxCRadioButton>(names[i])->GetValue(), values[i]) << names[i];
    // A selected radio button ignores a press.
    EXPECT_FALSE(r2->OnMouseDown(r2->GetPosition()));
}

TEST_F(Elements, DelayedButtonsFill)
{
    // Each delayed button is given imageFill on top of the three button looks.
    const std::string block = std::string(kButtonLooks) + " imageFill = gui/fill.png ";
    // The player's mode comes from the profile manager, the pause from the game's level.
    GameScope scope;
    // NewProfile with true makes the new profile the current player, which GetCurrentPlayer then
    // returns.
    ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
    kxCUserSettings* player = gProfileManager->GetCurrentPlayer();
    // Ten seconds give 10000 ms in casual mode and 15000 ms otherwise. A delay of 0 becomes 1 ms
    // and logs "has no fill time".
    struct Case
    {
        bool casual;
        const char* extra;
        int fillDelay;
    } cases[] = {{true, "fillDelaySecs 10", 10000},
                 {false, "fillDelaySecs 10", 15000},
                 {true, "fillDelaySecs = 0", 1}};
    for (const Case& c : cases)
    {
        player->SetCasualMode(c.casual);
        // Each case loads a fresh layout reusing the name D and closes it afterwards, so Find
        // returns that case's button.
        kxCWindow* top = Load("Panel { DelayedTextButton { name = D " + block + c.extra + " } }");
        auto* button = Find<kxCDelayedTextButton>("D");
        EXPECT_EQ(button->GetFillDelay(), c.fillDelay) << c.extra;
        gWindowManager->CloseWindow(false, top);
    }
    EXPECT_NE(Log().find("has no fill time"), std::string::npos);

    player->SetCasualMode(true);
    Load("Panel { DelayedTextButton { name = D " + block + "fillDelaySecs 10 } }");
    // The level is set after the layout loads; the button's later updates read the pause from it.
    auto* level = new PausableLevel();
    scope.game.SetLevelWindow(level);
    auto* button = Find<kxCDelayedTextButton>("D");
    // A button that is not yet full refuses a press.
    EXPECT_FALSE(button->OnMouseDown(button->GetPosition()));
    // 4000 ms of fill count. The paused 4000 ms add nothing. 7000 more make 11000, past the 10000
    // ms delay, so the button is full and takes a press.
    gWindowManager->UpdateWindows(4000);
    EXPECT_EQ(button->GetElapsed(), 4000);
    level->paused = true;
    gWindowManager->UpdateWindows(4000);
    EXPECT_EQ(button->GetElapsed(), 4000);
    level->paused = false;
    gWindowManager->UpdateWindows(7000);
    EXPECT_TRUE(button->IsFull());
    EXPECT_TRUE(button->OnMouseDown(button->GetPosition()));

    // With startsFull the button is full without any update.
    Load("Panel { DelayedTextButton { name = Full " + block +
         "fillDelaySecs 10 startsFull = true } }");
    EXPECT_TRUE(Find<kxCDelayedTextButton>("Full")->IsFull());
}

TEST_F(Elements, TextBoxesPanelsAndVisibility)
{
    // fadeAlphaPercentage gives T a fade overlay. The particle panel's lua file is never written.
    Load("Panel { name = Top\n"
         " TextBox { name = T text = hello width 200 height 30 fadeAlphaPercentage 50 }\n"
         " TextBox { name = Blank width 200 height 30 }\n"
         " Panel { name = P image = gui/b.png }\n"
         " ParticlePanel { name = FX lua = particles/none.lua xPos 10 }\n}");
    auto* text = Find<kxCTextBox>("T");
    EXPECT_EQ(text->GetTextSprite()->GetText(), "hello");
    // A box the layout gives no text (a list row, a value filled in later) starts blank, not
    // with the missing-text marker.
    EXPECT_EQ(Find<kxCTextBox>("Blank")->GetTextSprite()->GetText(), "");
    text->SetText("plain");
    EXPECT_EQ(text->GetTextSprite()->GetText(), "plain");
    ASSERT_TRUE(text->HasFadeOverlay());
    // Hiding the text box also hides its fade overlay.
    SetElementVisible(text, false);
    EXPECT_FALSE(text->GetFadeOverlay()->IsVisible());

    auto* panel = Find<kxCPanel>("P");
    SetElementVisible(panel, false);
    EXPECT_FALSE(panel->GetImage()->IsVisible());
    // ReplaceTexture resizes the panel to the new image's 20 pixels and keeps the image at the
    // panel's position.
    panel->ReplaceTexture("gui/box.png");
    EXPECT_EQ(panel->GetWidth(), 20);
    EXPECT_EQ(panel->GetImage()->GetPosition(), panel->GetPosition());

    auto* fx = Find<kxCParticlePanel>("FX");
    // After MoveTo the test expects (-512, -384), not the point that was passed.
    fx->MoveTo({300, 300});
    EXPECT_EQ(fx->GetPosition(), TVec2i(-512, -384));

    // The panel is placed at (10, 20) under the root, and its width is taken from its image.
    kxCWindow* made = gWindowManager->CreatePanel("Made", "gui/b.png", 3, gRootWindow, 10, 20);
    EXPECT_EQ(made->GetPosition(), TVec2i(10, 20));
    EXPECT_EQ(made->GetWidth(), 64);
    EXPECT_EQ(made->GetParent(), gRootWindow);
}
