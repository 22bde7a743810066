// The platform object's input side: the event queue, activation and the window messages.

#include "core/platform/TPlatformData.h"

#include "core/platform/EngineServices.h"
#include "core/platform/Log.h"
#include "core/platform/TGameState.h"
#include "core/platform/TPlatform.h"
#include "core/platform/device/TDxState.h"
#include "os/window/PlatInput.h"
#include "os/window/PlatMessage.h"

namespace TS50
{

namespace
{

// The high half of a character outside the basic plane, waiting for its low half.
int gPendingHighSurrogate = 0;

// The modifiers for a key or character message: Ctrl and Shift from the live key state, and the
// extended-key bit from the message's own lParam. CurrentModifiers has no such bit, and the Insert
// check in WM_KEYDOWN masks it out again.
int KeyModifiers(LPARAM lParam)
{
    int modifiers = 0;
    if (PlatIsKeyDown(VK_CONTROL))
        modifiers |= kModifierCtrl;
    if (PlatIsKeyDown(VK_SHIFT))
        modifiers |= kModifierShift;
    if (lParam & kPlatKeyExtended)
        modifiers |= kModifierExtended;
    return modifiers;
}

// Where a mouse message happened, in game pixels: its own position, not the pointer's position
// when the message is handled, which a fast hand has already moved on from (a click's release
// followed at once by a move must still land on what was clicked).
void MessagePoint(const TPlatformData& data, LPARAM lParam, int point[2])
{
    int offsetX = 0, offsetY = 0;
    // The offsets start at zero so they hold a defined value before the query fills them.
    data.GetScreenOffset(&offsetX, &offsetY);
    point[0] = PlatGetXLParam(lParam) - offsetX;
    point[1] = PlatGetYLParam(lParam) - offsetY;
}

// Shift 1 and Ctrl 2 from a mouse message's key flags.
int MouseModifiers(WPARAM wParam)
{
    // MK_SHIFT (4) and MK_CONTROL (8) are bits 2 and 3 of a mouse message's key flags. Shifting by
    // 2 and masking with 3 lands them on kModifierShift (1) and kModifierCtrl (2). For example,
    // wParam 0x0C with both keys held gives 3.
    return static_cast<int>((wParam >> 2) & 3);
}

} // namespace

// Hands one event to the registered callback. False means the event was not delivered or the
// callback refused it. PostEvent answers false with a quit request, while DispatchQueuedEvents
// ignores the result.
bool DispatchEvent(EventCallback callback, const TPlatformEvent* event)
{
    if (!callback)
    {
        DebugLog("No event function registered! ERROR! Abort!");
        return false;
    }
    TPlatform* root = TPlatform::Instance();
    // Without the platform singleton or its window manager the event is dropped. For an immediate
    // post this false also ends in a quit message.
    if (!root || !root->GetWindowManager())
        return false;
    return callback(event);
}

// Drains the singleton's queued events and ignores its context argument. It does nothing until the
// platform data exists.
void DispatchPlatformEvents(void* /*context*/)
{
    TPlatform* root = TPlatform::Instance();
    if (root && root->GetPlatformData())
        root->GetPlatformData()->DispatchQueuedEvents();
}

// Ctrl and Shift from the keys held now. PostEvent uses this when a caller passes -1 as the
// modifiers.
int TPlatformData::CurrentModifiers()
{
    int modifiers = 0;
    if (PlatIsKeyDown(VK_CONTROL))
        modifiers |= kModifierCtrl;
    if (PlatIsKeyDown(VK_SHIFT))
        modifiers |= kModifierShift;
    return modifiers;
}

void TPlatformData::CurrentMousePosition(int* x, int* y) const
{
    *x = 0;
    *y = 0;
    // The render service is asked first. Only when it reports no position does the OS cursor of
    // the device window fill in, and when both fail the result stays (0, 0).
    if (EngineServices().render.getMousePosition(x, y))
        return;
    PlatPoint point;
    if (PlatGetCursorPos(DxGetHwnd(), &point))
    {
        *x = point.x;
        *y = point.y;
    }
}

void TPlatformData::PostEvent(int type, int code, int modifiers, const int* point, bool queue)
{
    TPlatformEvent event;
    event.type = type;
    event.code = code;
    // -1 means "the keys held at posting time" rather than a value taken from a message.
    event.modifiers = modifiers == -1 ? CurrentModifiers() : modifiers;
    // A null point, or both coordinates equal to kCurrentMousePosition, takes the pointer position
    // now. A point taken from a mouse message keeps the position the message carried.
    if (!point || (point[0] == kCurrentMousePosition && point[1] == kCurrentMousePosition))
    {
        CurrentMousePosition(&event.x, &event.y);
    }
    else
    {
        event.x = point[0];
        event.y = point[1];
    }
    // Queued events wait for DispatchQueuedEvents, and the rest go straight to the callback.
    if (queue)
    {
        mEvents.push_back(std::move(event));
        return;
    }
    // A failed immediate dispatch asks the message loop to quit with exit code 0.
    if (!DispatchEvent(mEventCallback, &event))
        PlatPostQuitMessage(0);
}

void TPlatformData::PostKeyEvent(int virtualKey, bool down, int modifiers, bool queue)
{
    // Key events always take the current pointer position. Their code is an engine key code from
    // TranslateVirtualKey, not the virtual key.
    PostEvent(down ? kPlatformEventKeyDown : kPlatformEventKeyUp, TranslateVirtualKey(virtualKey),
              modifiers, nullptr, queue);
}

void TPlatformData::DispatchQueuedEvents()
{
    // The callback may queue more events; they go out in this same call.
    while (!mEvents.empty())
    {
        // The event is moved out and popped before the callback runs, so a callback that pushes
        // onto mEvents cannot disturb the event in hand.
        TPlatformEvent event = std::move(mEvents.front());
        mEvents.pop_front();
        // A refused queued event is only dropped; it does not quit, as a refused immediate one
        // does.
        DispatchEvent(mEventCallback, &event);
    }
    // While dialog boxes are shown over the game there are no child windows to redraw here:
    // the window layer has none.
}

void TPlatformData::SetActive(bool active)
{
    // A repeated activation state is ignored, so the game sees only changes.
    if (!TPlatform::Instance() || active == mActive)
        return;
    // The event is queued, so the game gets it from DispatchQueuedEvents and not inside the window
    // procedure. mActive is updated before UpdateSoundPause reads the new state.
    PostEvent(kPlatformEventActivate, active ? 1 : 0, -1, nullptr, true);
    mActive = active;
    UpdateSoundPause();
}

bool TPlatformData::MouseInputBlocked() const
{
    // Without a window manager nothing blocks the mouse.
    return mWindowManager && EngineServices().window.isMouseInputBlocked(mWindowManager);
}

void TPlatformData::FocusAndCapture(PlatWindow window)
{
    // Focus moves to the device window only when mHostWindow is set. Capture goes to the window
    // that got the press, and the button-up cases release it.
    if (mHostWindow)
        PlatSetFocus(DxGetHwnd());
    PlatSetCapture(window);
}

LRESULT TPlatformData::OnMessage(PlatWindow window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                 bool* handled, void* context)
{
    auto* self = static_cast<TPlatformData*>(context);
    // The context is the TPlatformData given for the window. A null context gives 0 and leaves
    // *handled untouched.
    return self ? self->HandleWindowMessage(window, message, wParam, lParam, handled) : 0;
}

void TPlatformData::PostAt(LPARAM lParam, int type, int code, int modifiers)
{
    int point[2];
    MessagePoint(*this, lParam, point);
    // The point is the message's own position converted to game coordinates, and the event is
    // posted at once.
    PostEvent(type, code, modifiers, point, false);
}

LRESULT TPlatformData::HandleWindowMessage(PlatWindow window, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, bool* handled)
{
    TPlatform* root = TPlatform::Instance();
    if (!root)
        return 0;
    // The Alt state comes from the key message's lParam, not the live keyboard. Only the WM_SYSKEY
    // cases use it.
    bool altDown = (lParam & kPlatKeyAltDown) != 0;

    switch (message)
    {
    case WM_ACTIVATE:
    {
        // The low word is the activation state. Both WA_ACTIVE and WA_CLICKACTIVE count as active,
        // and WA_INACTIVE deactivates.
        WPARAM state = PlatLoWord(wParam);
        SetActive(state == WA_ACTIVE || state == WA_CLICKACTIVE);
        return 0;
    }
    case WM_CLOSE:
        // The sound layer's close handlers and the movie go first, then a Close event is queued
        // for the game, and the message is marked handled.
        EngineServices().sound.notifyCloseHandlers();
        if (mWindowManager)
            EngineServices().window.closeMovie(mWindowManager);
        PostEvent(kPlatformEventClose, 0, -1, nullptr, true);
        *handled = true;
        return 0;
    case WM_SETCURSOR:
        // The game sets the cursor only over the client area. Over the frame the message is left
        // unhandled.
        if (PlatLoWord(static_cast<WPARAM>(lParam)) == HTCLIENT)
        {
            if (GfxDevice* device = DxGetDevice())
                device->ShowCursor(mCursorVisible);
            *handled = true;
            return 1;
        }
        return 0;
    case WM_ERASEBKGND:
        *handled = true;
        // Returning 1 reports the background as erased, so nothing paints over the game's frame.
        return 1;
    case WM_DISPLAYCHANGE:
        // After a display change, a windowed game that cannot run windowed goes back to full
        // screen.
        if (!root->IsFullscreen() && !root->CanRunWindowed())
            root->SetFullscreen(true);
        return 0;
    case WM_NCHITTEST:
    {
        // No sizing or maximising with the mouse.
        LRESULT hit = PlatDefWindowProc(window, message, wParam, lParam);
        // HTSIZE and every code from HTMAXBUTTON to HTBORDER (the maximise button, the sizing
        // edges and corners, and the border) become HTNOWHERE.
        if (hit == HTSIZE || (hit >= HTMAXBUTTON && hit <= HTBORDER))
        {
            *handled = true;
            return HTNOWHERE;
        }
        return hit;
    }
    case WM_SYSKEYDOWN:
        if (altDown)
        {
            if (wParam == VK_RETURN)
            {
                // Alt+Enter toggles full screen unless the game is hosted and was started without
                // the "-pq=" switch. The resulting state is then queued as a Fullscreen event.
                if (!mHosted || HasSwitch("-pq="))
                {
                    root->SetFullscreen(!root->IsFullscreen());
                    PostEvent(kPlatformEventFullscreen, root->IsFullscreen() ? 1 : 0, -1, nullptr,
                              true);
                }
            }
            else if (wParam == VK_F1)
            {
                // Alt+F1 toggles the render debug info and sends no key event.
                EngineServices().render.toggleDebugInfo();
            }
            else
            {
                // Other Alt combinations reach the game at once, with kModifierAlt added to the
                // message's modifiers.
                PostKeyEvent(static_cast<int>(wParam), true, kModifierAlt | KeyModifiers(lParam),
                             false);
            }
            return 0;
        }
        // A system key without Alt, such as F10, is handled as a plain key press.
        [[fallthrough]];
    case WM_KEYDOWN:
    {
        int modifiers = KeyModifiers(lParam);
        // Insert is the paste key only together with Shift.
        if (wParam == VK_INSERT && (modifiers & ~kModifierExtended) != kModifierShift)
            return 0;
        PostKeyEvent(static_cast<int>(PlatLoWord(wParam)), true, modifiers, false);
        return 0;
    }
    case WM_SYSKEYUP:
        if (altDown)
        {
            // The releases of Alt+Enter and Alt+F1 send nothing, matching their presses, so the
            // game never sees an up without its down.
            if (wParam != VK_RETURN && wParam != VK_F1)
                PostKeyEvent(static_cast<int>(wParam), false, kModifierAlt | KeyModifiers(lParam),
                             false);
            return 0;
        }
        [[fallthrough]];
    case WM_KEYUP:
        PostKeyEvent(static_cast<int>(wParam), false, KeyModifiers(lParam), false);
        return 0;
    case WM_CHAR:
    {
        int unit = static_cast<int>(wParam);
        // A high surrogate (0xD800 to 0xDBFF) is stored until its low half arrives in a later
        // WM_CHAR.
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            gPendingHighSurrogate = unit;
            return 0;
        }
        int codePoint = unit;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
        {
            // A low surrogate with no stored high half is dropped.
            if (!gPendingHighSurrogate)
                return 0;
            // Example: 0xD83D then 0xDE00 gives 0x10000 + 0x3D * 1024 + 0x200 = 0x1F600.
            codePoint = 0x10000 + (gPendingHighSurrogate - 0xD800) * 1024 + (unit - 0xDC00);
            gPendingHighSurrogate = 0;
        }
        // Char events carry a Unicode code point, not an engine key code.
        PostEvent(kPlatformEventChar, codePoint, KeyModifiers(lParam), nullptr, false);
        return 0;
    }
    case WM_INITMENUPOPUP:
        // The window has no system menu whose size and maximise items would need greying.
        return 0;
    case WM_MOUSEMOVE:
        PostAt(lParam, kPlatformEventMouseMove, 0, MouseModifiers(wParam));
        // Tracking is requested only while its flag is clear. WM_MOUSEHOVER re-arms hover, and
        // WM_MOUSELEAVE clears both flags so the next move asks again.
        if (!mHoverTracking)
            mHoverTracking = PlatTrackMouseEvent(window, TME_HOVER, HOVER_DEFAULT);
        if (!mLeaveTracking)
            mLeaveTracking = PlatTrackMouseEvent(window, TME_LEAVE, HOVER_DEFAULT);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // While the window manager blocks mouse input, button and wheel messages are swallowed.
        // Moves, hover and leave still pass.
        if (MouseInputBlocked())
            return 0;
        FocusAndCapture(window);
        PostAt(lParam, kPlatformEventMouseDown, 0, MouseModifiers(wParam));
        return 0;
    case WM_LBUTTONUP:
        if (MouseInputBlocked())
            return 0;
        // The capture taken on the press is released before the up is posted. The up still carries
        // the position where the button was released.
        PlatReleaseCapture();
        PostAt(lParam, kPlatformEventMouseUp, 0, MouseModifiers(wParam));
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if (MouseInputBlocked())
            return 0;
        FocusAndCapture(window);
        PostAt(lParam, kPlatformEventOtherButton, kButtonRightDown, MouseModifiers(wParam));
        return 0;
    case WM_RBUTTONUP:
        if (MouseInputBlocked())
            return 0;
        PlatReleaseCapture();
        PostAt(lParam, kPlatformEventOtherButton, kButtonRightUp, MouseModifiers(wParam));
        return 0;
    case WM_MBUTTONDOWN:
        if (MouseInputBlocked())
            return 0;
        FocusAndCapture(window);
        PostAt(lParam, kPlatformEventOtherButton, kButtonMiddleDown, MouseModifiers(wParam));
        return 0;
    case WM_MBUTTONUP:
        if (MouseInputBlocked())
            return 0;
        PlatReleaseCapture();
        PostAt(lParam, kPlatformEventOtherButton, kButtonMiddleUp, MouseModifiers(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        if (MouseInputBlocked())
            return 0;
        // Only the sign of the wheel delta counts: each message gives one event, at the current
        // pointer position.
        PostEvent(kPlatformEventOtherButton,
                  PlatGetWheelDelta(wParam) > 0 ? kButtonWheelForward : kButtonWheelBackward,
                  MouseModifiers(wParam), nullptr, false);
        return 0;
    case WM_XBUTTONDOWN:
        if (MouseInputBlocked())
            return 0;
        FocusAndCapture(window);
        // Only presses of the extra buttons are reported, with XBUTTON1 taking precedence when
        // both flags are set. No release event is posted.
        if (wParam & MK_XBUTTON1)
            PostEvent(kPlatformEventOtherButton, kButtonExtra1Down, -1, nullptr, false);
        else if (wParam & MK_XBUTTON2)
            PostEvent(kPlatformEventOtherButton, kButtonExtra2Down, -1, nullptr, false);
        return 0;
    case WM_MOUSEHOVER:
        // Hover is reported once per request, so it is re-armed here for the next time the pointer
        // rests.
        mHoverTracking = PlatTrackMouseEvent(window, TME_HOVER, HOVER_DEFAULT);
        PostEvent(kPlatformEventMouseHover, 0, -1, nullptr, false);
        return 0;
    case WM_MOUSELEAVE:
        PostEvent(kPlatformEventMouseLeave, 0, MouseModifiers(wParam), nullptr, false);
        // Both flags clear, so the next WM_MOUSEMOVE requests hover and leave tracking again.
        mHoverTracking = false;
        mLeaveTracking = false;
        return 0;
    case WM_USER:
        // WM_USER's wParam is stored in the game state as "windowmessage".
        if (TGameState* state = TGameState::Instance())
            state->SetStateInt("windowmessage", static_cast<int>(wParam));
        *handled = true;
        return 0;
    // These two user messages are marked handled with no other action.
    case WM_USER + 2:
    case WM_USER + 100:
        *handled = true;
        return 0;
    default:
        return 0;
    }
}

} // namespace TS50
