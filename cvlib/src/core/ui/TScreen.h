#pragma once

// The root window "_screen_": the bottom of the modal stack, the size of the viewport. It
// clears its area and draws the manager's scene root behind every dialog.

#include "core/platform/TColor.h"
#include "core/ui/TModalWindow.h"

namespace TS50
{

class TScreen : public TModalWindow
{
public:
    // Answers its own address: the screen is not made from Lua.
    static TClassId ClassId();

    TScreen();

    const char* GetClassName() const override { return "TScreen"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TModalWindow::IsKindOf(id);
    }
    void Draw() override;

    // Clear even while another modal window is on top.
    bool clearAlways = true;
    bool noClear = false;
    TColor background{0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace TS50
