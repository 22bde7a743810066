// Widgets on the running engine, driven by input as the player gives it: SDL events through the
// window layer and the engine's message handling become event records, which the test's event
// callback routes to the widgets the way the game's window manager does.
#include "EngineTestSupport.h"

#include "core/platform/EngineMain.h"
#include "core/platform/TGameState.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/TPlatformEvent.h"
#include "core/platform/device/DxWindow.h"
#include "core/script/TLuaTable.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TImage.h"
#include "core/ui/TMessage.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TSlider.h"
#include "core/ui/TTextEdit.h"
#include "core/ui/TWindowManager.h"
#include "core/ui/TWindowScript.h"
#include "os/window/PlatMessage.h"
#include "os/window/PlatWindowSdl.h"

#include <SDL.h>

using namespace TS50;

namespace
{

// Where the event callback sends mouse and keyboard input.
TSlider* gSlider = nullptr;
// Null when no test has set it; RouteEvent then skips keyboard input, as it skips the slider when
// gSlider is null.
TTextEdit* gField = nullptr;

// Both widgets may be set at once, and each event goes to whichever is set. Mouse positions are
// turned from screen into slider client coordinates before the slider sees them, and a character's
// code becomes a one-character TString. Returns true, so the engine treats every event as
// accepted.
bool RouteEvent(const TPlatformEvent* event)
{
    if (gSlider)
    {
        TPoint point{event->x, event->y};
        gSlider->ScreenToClient(point);
        if (event->type == kPlatformEventMouseDown)
            gSlider->OnMouseDown(point);
        else if (event->type == kPlatformEventMouseMove)
            gSlider->OnMouseMove(point);
        else if (event->type == kPlatformEventMouseUp)
            gSlider->OnMouseUp(point);
    }
    if (gField)
    {
        if (event->type == kPlatformEventKeyDown)
            gField->OnKeyDown(event->code, event->modifiers);
        else if (event->type == kPlatformEventChar)
            gField->OnChar(TString(int(event->code)));
    }
    return true;
}

// Notes the messages its widgets send it.
class TListeningDialog : public TModalWindow
{
public:
    // Notes each message as "<kind> <name>", such as "10 volume", and reports it handled.
    bool OnMessage(TMessage* message) override
    {
        heard.push_back(std::to_string(message->kind) + " " + message->name.CStr());
        return true;
    }
    std::vector<std::string> heard;
};

// Builds the engine as InputTest does, but with the window manager: a TListeningDialog pushed as
// the modal window is parent to each test's widgets and hears their messages. Startup messages are
// pumped and their queued events dispatched before a test begins.
class WidgetInputTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        mPlatform = TPlatformData::Create("--multiple", 1, true);
        mPlatform->SetCallbacks(
            nullptr, [](float) {}, RouteEvent, [] {});
        new TPlatform(mPlatform);
        RegisterDeviceCallbacks(mPlatform);
        TPlatform::Instance()->SetDisplayMode(640, 480, false, false, 0);
        ASSERT_NE(DxGetHwnd(), nullptr);
        mManager = TWindowManager::Instance();
        // The screen must exist before widgets can be added under the modal dialog.
        ASSERT_NE(mManager, nullptr);
        ASSERT_NE(mManager->GetScreen(), nullptr);
        mDialog = new TListeningDialog();
        mManager->PushModal(mDialog);
        Pump();
        mPlatform->DispatchQueuedEvents();
    }
    void TearDown() override
    {
        // Cleared before the engine goes, so a later test's RouteEvent does not reach this test's
        // widgets.
        gSlider = nullptr;
        gField = nullptr;
        TGameState::DeleteInstance();
        TPlatform::DeleteInstance();
        EngineTest::TearDown();
    }

    // Unlike InputTest's Pump, a quit is dropped without notice.
    void Pump()
    {
        PlatMsg msg;
        while (PlatPeekMessage(&msg, nullptr, PM_REMOVE))
            if (msg.message != WM_QUIT)
                PlatDispatchMessage(&msg);
    }
    // Pushes the event, lets the window layer and the engine turn it into event records and
    // hands the queued ones to the callback.
    void Send(SDL_Event event)
    {
        // Pump turns the SDL event into window messages and immediate events; DispatchQueuedEvents
        // then delivers the queued ones, so after Send both kinds have reached RouteEvent.
        SDL_PushEvent(&event);
        Pump();
        mPlatform->DispatchQueuedEvents();
    }
    Uint32 WindowId() const { return SDL_GetWindowID(PlatGetSdlWindow(DxGetHwnd())); }
    void Mouse(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            event.motion.windowID = WindowId();
            event.motion.x = x;
            event.motion.y = y;
            // Motion carries the left button as held, so moves between a press and a release read
            // as a drag.
            event.motion.state = SDL_BUTTON_LMASK;
        }
        else
        {
            event.button.windowID = WindowId();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            // A single click, so a press is never taken for a double click.
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
        }
        Send(event);
    }
    void Key(SDL_Keycode key, SDL_Scancode scancode, Uint16 mods)
    {
        // Each key is pressed and released, each half going through Send on its own.
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)})
        {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = WindowId();
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            event.key.keysym.scancode = scancode;
            event.key.keysym.mod = mods;
            Send(event);
        }
    }
    void Text(const char* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        // SDL_strlcpy cuts the text to the fixed buffer and terminates it.
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        Send(event);
    }

    TPlatformData* mPlatform = nullptr;
    TWindowManager* mManager = nullptr;
    TListeningDialog* mDialog = nullptr;
};

} // namespace

// The slider starts at x 100 and is 220 wide; with a 20-wide thumb, the thumb travels 200 px.
TEST_F(WidgetInputTest, ASliderThumbDraggedWithTheMouse)
{
    auto* slider = new TSlider();
    slider->SetName("volume");
    slider->SetHorizontal(true);
    slider->SetPosition(100, 200);
    slider->SetSize(220, 0);
    mDialog->AddChild(slider, true);
    slider->GetThumb()->SetSize(20, 20);
    slider->SetThumbImages(nullptr, nullptr);
    slider->PositionThumb();
    gSlider = slider;

    Mouse(SDL_MOUSEMOTION, 105, 205);
    // At value 0 the thumb covers x 100 to 120, so the press at 105 lands on it and starts a drag.
    Mouse(SDL_MOUSEBUTTONDOWN, 105, 205);
    ASSERT_TRUE(slider->IsDragging());
    Mouse(SDL_MOUSEMOTION, 205, 207);
    // Moved 100 px right: 100 of 200 px of travel gives 0.5.
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    Mouse(SDL_MOUSEMOTION, 600, 300);
    Mouse(SDL_MOUSEBUTTONUP, 600, 300);
    // x 600 lies past the rail's end, so the value stops at 1.
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_FALSE(slider->IsDragging());
    // A click on the rail before the thumb pages up.
    Mouse(SDL_MOUSEBUTTONDOWN, 110, 205);
    Mouse(SDL_MOUSEBUTTONUP, 110, 205);
    EXPECT_EQ(mDialog->heard, (std::vector<std::string>{"10 volume", "11 volume"}));
}

// TNameField also allows Enter, which the field's base rules decide on their own otherwise.
TEST_F(WidgetInputTest, TypingBackspaceEnterAndPasteIntoATextField)
{
    struct TNameField : TTextEdit
    {
        bool CanEdit(int action, int ch) override
        {
            return action == kEditEnter || TTextEdit::CanEdit(action, ch);
        }
    };
    auto* field = new TNameField();
    field->SetName("player");
    field->SetSize(300, 30);
    mDialog->AddChild(field, true);
    // '#' is among the characters the field drops from pasted text.
    field->SetIgnore("#");
    gField = field;

    Text("Ann<i>");
    Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0);
    // Backspace removes the last character, the '>'.
    EXPECT_EQ(field->GetText(), "Ann<i");
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN, 0);
    // The field's Enter message waits in the window manager's queue until DispatchQueuedMessages
    // hands it to the dialog.
    mManager->DispatchQueuedMessages();
    EXPECT_EQ(mDialog->heard.back(), "7 player") << "Enter accepted by the field";

    // The paste replaces the text with the clipboard's first ten characters, less the
    // ignored and control characters.
    TPlatform::Instance()->SetClipboardText("ab#c\tdefghijklmnopqrstuvwxyz0123");
    Key(SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL);
    // The first ten characters are "ab#c\tdefgh"; without '#' and the tab they become "abcdefgh",
    // eight characters, with the cursor after the last.
    EXPECT_EQ(field->GetText(), "abcdefgh");
    EXPECT_EQ(field->GetCursor(), 8);
}

TEST_F(WidgetInputTest, AutoscaledImagesFillTheDisplayUnlessGivenAScale)
{
    TWindowScript* script = mManager->GetScript();
    ASSERT_NE(script, nullptr);
    const std::string picture = std::string("::") + CV_IMAGE_FIXTURES_DIR + "/palette.png";
    auto make = [&](const std::string& keys)
    {
        auto* image = new TImage(true);
        mDialog->AddChild(image, true);
        // Builds the style as a Lua table in the script, then reads it back as gDescription.
        script->DoLuaString(("gDescription = { image = '" + picture + "', " + keys + " }").c_str());
        // The table object is owned here and freed when make returns.
        std::unique_ptr<TLuaTable> description(script->GetGlobalTable("gDescription"));
        TWindowStyle style(description.get());
        image->Init(style);
        return image;
    };
    // 5 by 3 on a 640 by 480 display: 160 times fills the height.
    EXPECT_EQ(make("autoscale = true")->GetRect(), TRect(0, 0, 800, 480));
    TImage* scaled = make("autoscale = true, scale = 0.5");
    EXPECT_FLOAT_EQ(scaled->GetScale(), 0.5f);
    // 5 by 3 at 0.5 is 2.5 by 1.5, which the rect holds as 3 by 2.
    EXPECT_EQ(scaled->GetRect(), TRect(0, 0, 3, 2));
}
