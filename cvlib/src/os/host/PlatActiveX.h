// Hosting an ActiveX control (the Flash player) in child windows over the game window: the
// host window of the control with its automation interface, and a blocker window under it
// that hands input back to the game.
//
// This platform has neither ActiveX nor a Flash player. The standard host reports every
// control as not installed, so nothing is ever created and whoever asked goes on without the
// movie. Tests install a recording host (PlatActiveXRecorder.h) that plays a control's part,
// so the engine's logic around the control runs as it would with a real one.
#pragma once

#include "os/window/PlatDefs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A value passed through a control's automation interface.
struct PlatDispatchValue
{
    enum class Kind
    {
        Empty,
        Text,
        Bool,
        Int,
    };
    Kind kind = Kind::Empty;
    std::string text;
    bool flag = false;
    std::int32_t number = 0;

    static PlatDispatchValue Text(std::string value);
    static PlatDispatchValue Bool(bool value);
    static PlatDispatchValue Int(std::int32_t value);
};

// One control in its host window. Deleting it destroys the window.
class PlatHostedControl
{
public:
    virtual ~PlatHostedControl() = default;
    // Whether the control's window still exists; every automation call fails once it is gone.
    virtual bool IsWindowAlive() const = 0;
    // A property set with one text, boolean or integer value.
    virtual bool PutProperty(const std::string& name, const PlatDispatchValue& value) = 0;
    // A property read (integer or boolean results).
    virtual bool GetProperty(const std::string& name, PlatDispatchValue* value) = 0;
    // A method called with text arguments; its text result (empty when it gave none).
    virtual bool CallMethod(const std::string& name, const std::vector<std::string>& arguments,
                            std::string* result) = 0;
    // Keeps right-button presses from the control (no context menu of its own); every other
    // message still reaches it.
    virtual void SwallowRightButton() = 0;
};

class PlatActiveXHost
{
public:
    virtual ~PlatActiveXHost() = default;
    // Whether the control of that class id ("{...}") is registered with a readable server.
    virtual bool IsControlInstalled(const std::string& classId) = 0;
    // The component system, the host module and its entry points, the blocker window class.
    // False when the host module's entry points are missing.
    virtual bool Initialise() = 0;
    // Initialise once for the life of the host (the process, for the standard one); later
    // calls give the first answer.
    bool EnsureInitialised();
    // A visible child window over the area whose messages go to the procedure; null when it
    // cannot be made.
    virtual PlatWindow CreateBlocker(PlatWindow parent, const PlatRect& area, PlatWndProc proc) = 0;
    virtual void DestroyBlocker(PlatWindow blocker) = 0;
    // The control of that class id in a visible host window over the area; null when the
    // window or the control's automation interface cannot be had.
    virtual std::unique_ptr<PlatHostedControl>
    CreateControl(PlatWindow parent, const PlatRect& area, const std::string& classId) = 0;

private:
    bool mInitialiseTried = false;
    bool mInitialised = false;
};

// The host in use: the one reporting "not available" unless a test installed another.
PlatActiveXHost& PlatGetActiveXHost();
// Not owned; null puts back the host that is not available.
void PlatSetActiveXHost(PlatActiveXHost* host);
