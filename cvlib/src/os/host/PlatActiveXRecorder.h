// A host that plays the part of ActiveX and of one installed control for tests: it notes every
// call in order, answers from the values a test sets, and keeps the blocker window's procedure
// so that a test can send it messages.
#pragma once

#include "os/host/PlatActiveX.h"

#include <map>
#include <string>
#include <vector>

class PlatActiveXRecorder : public PlatActiveXHost
{
public:
    // What the host and its control answer.
    bool installed = true;
    bool initialises = true;
    bool controlCreates = true;
    // The control's "FlashVersion": the major version in bits 16..23.
    std::int32_t version = 10 << 16;
    bool playing = true;
    // Variables of the movie; "GetVariable" of any other name answers "undefined".
    std::map<std::string, std::string> variables;
    // Property puts that fail.
    std::vector<std::string> failingPuts;

    // Every call as text, in order ("create control", "put Loop=false", ...).
    std::vector<std::string> calls;
    // Windows alive now.
    int blockers = 0;
    int controls = 0;
    // The control's window vanishes (as when its parent was destroyed); later calls fail.
    bool controlWindowGone = false;

    PlatActiveXRecorder();
    ~PlatActiveXRecorder() override;

    bool IsControlInstalled(const std::string& classId) override;
    bool Initialise() override;
    PlatWindow CreateBlocker(PlatWindow parent, const PlatRect& area, PlatWndProc proc) override;
    void DestroyBlocker(PlatWindow blocker) override;
    std::unique_ptr<PlatHostedControl> CreateControl(PlatWindow parent, const PlatRect& area,
                                                     const std::string& classId) override;

    // Hands a message to the blocker window's procedure; 0 without a blocker.
    LRESULT SendToBlocker(std::uint32_t message, WPARAM wParam, LPARAM lParam);
    PlatWindow GetBlocker() const { return mBlocker; }

private:
    PlatWindow mBlocker = nullptr;
    PlatWndProc mBlockerProc = nullptr;
};
