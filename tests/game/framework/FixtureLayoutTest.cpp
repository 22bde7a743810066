// A layout with one of each kind of element on a real window: it draws as the golden picture
// shows, and answers the mouse and the keyboard through the engine's message handler and event
// queue (the pointer is moved for real; the game's event routing is stood in for here).
#include "ElementTestSupport.h"
#include "tests/support/BackBuffer.h"
#include "tests/support/GoldenPicture.h"

#include "core/platform/EngineServices.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/device/TDxState.h"
#include "core/ui/WindowServices.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCRadioButton.h"
#include "game/framework/gui/kxCSlider.h"
#include "game/framework/gui/kxCTextButton.h"
#include "os/window/PlatInput.h"

#include <algorithm>
#include <cstdlib>

using namespace TS50;

namespace
{

// What the game's event callback does with the engine's events, in its least form: mouse
// positions clamped to the game area and routed through the window manager, keys and
// characters left for the key input handler's next step.
bool RouteEvent(const TPlatformEvent* event)
{
    // Positions are held inside the 1024 by 768 game area. For example, (1100, -5) becomes (1023,
    // 0).
    const TVec2i at(std::clamp(event->x, 0, 1023), std::clamp(event->y, 0, 767));
    switch (event->type)
    {
    case kPlatformEventMouseDown:
        gWindowManager->OnMouseDown(at);
        break;
    case kPlatformEventMouseUp:
        gWindowManager->OnMouseUp(at);
        break;
    case kPlatformEventMouseMove:
        gWindowManager->OnMouseMove(at);
        break;
    case kPlatformEventKeyDown:
        gKeyInputHandler->SetPendingKeyCode(static_cast<unsigned char>(event->code));
        break;
    case kPlatformEventChar:
        // Only codes 1 to 255 become pending characters. The signed char cast makes codes above
        // 127 negative.
        if (event->code > 0 && event->code < 256)
            gKeyInputHandler->SetPendingChar(static_cast<signed char>(event->code));
        break;
    default:
        break;
    }
    // Every event is reported as handled, whatever its type.
    return true;
}

class FixtureLayout : public frameworktest::ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();

        // Each look has its own colour, so the golden picture shows which one is drawn.
        WriteImage("fx/panel.png", 400, 300, 0xFF203060);
        WriteImage("fx/up.png", 64, 32, 0xFFC03030);
        WriteImage("fx/over.png", 64, 32, 0xFF30C030);
        WriteImage("fx/down.png", 64, 32, 0xFFC0C030);
        WriteImage("fx/field.png", 160, 32, 0xFF404040);
        WriteImage("fx/bar.png", 20, 8, 0xFF909090);
        WriteImage("fx/cap.png", 6, 8, 0xFF606060);
        WriteImage("fx/knob.png", 16, 24, 0xFFF0F0F0);
        WriteImage("fx/knobactive.png", 16, 24, 0xFFF0A000);
        WriteImage("fx/off.png", 24, 24, 0xFF500050);
        WriteImage("fx/on.png", 24, 24, 0xFFE000E0);
        WriteImage("fx/frames.png", 64, 16, 0xFF00C0C0);
        // A 64 by 16 sheet holds two 32 by 16 frames registered at their centre. The timeline
        // shows frame 1 and then frame 2, each for 100 ms, and jumps back to a.
        WriteText("fx/anim.xml",
                  "<sequence name=\"spin\" source=\"frames.png\">\n"
                  "  <img w=\"64\" h=\"16\" name=\"frames.png\"/>\n"
                  "  <framelist>\n"
                  "    <frame x=\"0\" y=\"0\" w=\"32\" h=\"16\" regx=\"16\" regy=\"8\"/>\n"
                  "    <frame x=\"32\" y=\"0\" w=\"32\" h=\"16\" regx=\"16\" regy=\"8\"/>\n"
                  "  </framelist>\n"
                  "  <timeline name=\"main\" frametime=\"100\">\n"
                  "    <keyframe frame=\"1\" name=\"a\"/>\n"
                  "    <keyframe frame=\"2\"/>\n"
                  "    <keyframe jumpto=\"a\"/>\n"
                  "  </timeline>\n"
                  "</sequence>\n");
        // Off and off-over share one image, as do on and on-over, so hovering changes no colour.
        const char* box = "imageOff = fx/off.png imageOffOver = fx/off.png "
                          "imageOn = fx/on.png imageOnOver = fx/on.png";
        // Centred at (280, 240) inside the 640 by 480 test window.
        mFixture =
            Load(std::string(
                     "Panel { name = Fixture image = fx/panel.png xPos = -232 yPos = -144\n"
                     " Button { name = FxButton imageUp = fx/up.png imageOver = fx/over.png"
                     " imageDown = fx/down.png xPos = -120 yPos = -100 }\n"
                     " TextButton { name = FxName imageUp = fx/field.png xPos 60 yPos = -100 }\n"
                     " Slider { name = FxSlider width 200 imageBarMid = fx/bar.png"
                     " imageBarLeft = fx/cap.png imageBarRight = fx/cap.png"
                     " imageKnob = fx/knob.png imageKnobActive = fx/knobactive.png yPos = -20 }\n"
                     " CheckBox { name = FxCheck xPos = -120 yPos 60 ") +
                     box +
                     " }\n RadioButton { name = FxRadioA radioGroup 1 radioValue = true "
                     "yPos 60 " +
                     box +
                     " }\n RadioButton { name = FxRadioB radioGroup 1 "
                     "xPos 60 yPos 60 " +
                     box +
                     " }\n AnimatedPanel { name = FxAnim "
                     "script = fx/anim.xml xPos 140 yPos 110 }\n}",
                 true);
        ASSERT_NE(mFixture, nullptr);
        // Binding mVolume at 0.5 puts the knob at the middle of the bar.
        Find<kxCSlider>("FxSlider")->SetValue(mVolume);
    }
    void DrawFrame()
    {
        ASSERT_TRUE(renderer->BeginDraw());
        // Clearing to opaque black gives pixels outside the layout a fixed colour for the golden
        // comparison.
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u, 1.0f,
                             0);
        ASSERT_TRUE(renderer->Begin2d());
        // The scene advances 16 ms before drawing, so the animation has started.
        gWindowManager->GetScene()->Update(16);
        gWindowManager->GetScene()->Draw();
        renderer->End2d();
        renderer->EndDraw(true);
    }
    // One game step of the windows: keys first, then the tree.
    void Step(int ms)
    {
        // Keys come first, so a key or character that RouteEvent left pending is handled in this
        // same step.
        gKeyInputHandler->Update();
        gWindowManager->UpdateWindows(ms);
    }

    kxCWindow* mFixture = nullptr;
    float mVolume = 0.5f;
};

// The same with the engine's platform object, whose message handler turns window messages
// into the events the game receives.
class FixtureInput : public FixtureLayout
{
protected:
    void SetUp() override
    {
        FixtureLayout::SetUp();
        // XDG_DATA_HOME points into the scratch folder, so the platform's folders are made there.
        const std::string home = mRoot.string() + "/home";
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        // The engine hands events on only while its own window manager exists.
        RegisterWindowServices();
        mPlatform = TPlatformData::Create("--multiple", 1, true);
        mPlatform->SetupFolders(mPlatform->GetGameName());
        // The platform object made here is deleted in TearDown by TPlatform::DeleteInstance.
        new TPlatform(mPlatform);
        // Of the four callbacks only the event one does any work; it is RouteEvent.
        mPlatform->SetCallbacks(
            nullptr, [](float) {}, RouteEvent, [] {});
    }
    void TearDown() override
    {
        // The platform goes first, then the engine services are reset, and only then are the
        // layout and renderer torn down.
        TPlatform::DeleteInstance();
        EngineServices() = TEngineServices();
        FixtureLayout::TearDown();
    }

    // The pointer really moves; the button messages go through the engine's handler, which
    // reads the pointer's position itself.
    void MoveMouse(TVec2i to)
    {
        ASSERT_TRUE(PlatSetCursorPos(DxGetHwnd(), to.x, to.y));
        Send(WM_MOUSEMOVE, 0);
    }
    // A mouse message carries the pointer's position, as the window layer's do.
    void Send(uint32_t message, WPARAM wParam)
    {
        // Whether the handler reports the message as handled is not checked.
        bool handled = false;
        PlatPoint at{0, 0};
        PlatGetCursorPos(DxGetHwnd(), &at);
        mPlatform->HandleWindowMessage(DxGetHwnd(), message, wParam, PlatMakeLParam(at.x, at.y),
                                       &handled);
    }
    // The character message is queued. DispatchQueuedEvents passes it to RouteEvent as a pending
    // character, and the step hands it to the key input handler.
    void Type(char c)
    {
        Send(WM_CHAR, static_cast<WPARAM>(c));
        mPlatform->DispatchQueuedEvents();
        Step(16);
    }

    TPlatformData* mPlatform = nullptr;
};

std::string GoldenPath()
{
    return std::string(CV_GAME_FRAMEWORK_GOLDEN_DIR) + "/fixture_layout.png";
}

} // namespace

TEST_F(FixtureLayout, DrawsAsTheGoldenPicture)
{
    DrawFrame();
    const std::vector<uint32_t> pixels = test::ReadBackBuffer(*DxGetDevice());
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    // With CV_UPDATE_GOLDEN set, the current frame is written over the golden first, so the
    // comparison that follows compares the frame with itself.
    if (getenv("CV_UPDATE_GOLDEN"))
    {
        std::ofstream{GoldenPath()};
        ASSERT_TRUE(SavePngImage(("::" + GoldenPath()).c_str(), pixels.data(), kWidth, kHeight,
                                 kWidth * 4));
    }
    uint32_t* golden = nullptr;
    int width = 0, height = 0;
    uint32_t background = 0;
    bool alpha = false;
    ASSERT_TRUE(
        LoadPngImage(("::" + GoldenPath()).c_str(), &golden, &width, &height, &background, &alpha));
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    // LooksLikeGolden is used for the comparison, not an exact pixel match.
    EXPECT_TRUE(test::LooksLikeGolden(pixels.data(), golden, pixels.size()))
        << "pixels unlike the golden picture";
    // Frees the pixels LoadPngImage returned; this is skipped if an assertion above fails.
    FreePngImage(golden);
}

TEST_F(FixtureInput, AnswersRealMouseAndKeys)
{
    auto* button = Find<kxCButton>("FxButton");
    frameworktest::CountingAction clicked;
    button->SetAction(&clicked);
    MoveMouse(button->GetPosition());
    // The countdown is already 200 right after these sends, without any dispatch, so mouse
    // messages reach the window manager at once.
    Send(WM_LBUTTONDOWN, MK_LBUTTON);
    Send(WM_LBUTTONUP, 0);
    ASSERT_EQ(button->GetClickCountdown(), 200) << "the click reached the button";
    // The action runs only at the end of the second 100 ms step, when the 200 ms countdown ends.
    Step(100);
    EXPECT_EQ(clicked.runs, 0);
    Step(100);
    EXPECT_EQ(clicked.runs, 1);

    auto* field = Find<kxCTextButton>("FxName");
    // Entry is started with a null action.
    field->BeginTextEntry("", "name?", 12, nullptr);
    for (char c : std::string("Hi you"))
        Type(c);
    EXPECT_EQ(field->GetText(), "Hi you");

    auto* slider = Find<kxCSlider>("FxSlider");
    // The press point takes the knob's x and the slider's y.
    const TVec2i knob(slider->GetKnobX(), slider->GetPosition().y);
    MoveMouse(knob);
    Send(WM_LBUTTONDOWN, MK_LBUTTON);
    // The 30 pixels down are ignored and the knob follows x alone. 50 pixels of the 200-wide bar
    // add 0.25, giving 0.75 on release.
    MoveMouse({knob.x + 50, knob.y + 30});
    EXPECT_EQ(slider->GetKnobX(), knob.x + 50);
    Send(WM_LBUTTONUP, 0);
    EXPECT_FLOAT_EQ(mVolume, 0.75f);

    // Clicking B turns A off, since both sit in group 1 under the same panel.
    auto* radio = Find<kxCRadioButton>("FxRadioB");
    MoveMouse(radio->GetPosition());
    Send(WM_LBUTTONDOWN, MK_LBUTTON);
    Send(WM_LBUTTONUP, 0);
    EXPECT_TRUE(radio->GetValue());
    EXPECT_FALSE(Find<kxCRadioButton>("FxRadioA")->GetValue());
}
