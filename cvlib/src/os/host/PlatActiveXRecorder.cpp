/*
 * Implements the test host from PlatActiveXRecorder.h. Every host call, and every call on a
 * control it hands out, appends a line of text to calls, and the answers come from the recorder's
 * public fields. A created control holds a reference to the recorder and raises its controls count
 * for as long as it lives. It reads controlWindowGone, version, playing, variables and failingPuts
 * at the time of each call, so a test can change them between calls. The recorder must outlive
 * every control it made, because each control's destructor writes back into it.
 */
#include "os/host/PlatActiveXRecorder.h"

#include <algorithm>

namespace
{

// Gives left and top, then width x height: left 10, top 20, right 110 and bottom 70 give "10,20
// 100x50".
std::string AreaText(const PlatRect& area)
{
    return std::to_string(area.left) + "," + std::to_string(area.top) + " " +
           std::to_string(area.Width()) + "x" + std::to_string(area.Height());
}

// Text of a value for the call log: true or false, a decimal integer, or "(empty)" for an empty
// value.
std::string ValueText(const PlatDispatchValue& value)
{
    switch (value.kind)
    {
    case PlatDispatchValue::Kind::Text:
        return value.text;
    case PlatDispatchValue::Kind::Bool:
        return value.flag ? "true" : "false";
    case PlatDispatchValue::Kind::Int:
        return std::to_string(value.number);
    case PlatDispatchValue::Kind::Empty:
        break;
    }
    return "(empty)";
}

// Holds no state of its own; every answer comes from the recorder it was made for.
class PlatRecordedControl : public PlatHostedControl
{
public:
    explicit PlatRecordedControl(PlatActiveXRecorder& host) : mHost(host) { ++mHost.controls; }
    // Destruction is logged too, so a test sees when the control was released relative to the
    // other calls.
    ~PlatRecordedControl() override
    {
        --mHost.controls;
        mHost.calls.push_back("destroy control");
    }

    bool IsWindowAlive() const override { return !mHost.controlWindowGone; }

    bool PutProperty(const std::string& name, const PlatDispatchValue& value) override
    {
        // Once the window is gone the put is neither logged nor performed.
        if (!IsWindowAlive())
            return false;
        // The put is logged even when it then fails, so the attempt shows; a name listed in
        // failingPuts makes it return false.
        mHost.calls.push_back("put " + name + "=" + ValueText(value));
        const auto& failing = mHost.failingPuts;
        return std::find(failing.begin(), failing.end(), name) == failing.end();
    }

    bool GetProperty(const std::string& name, PlatDispatchValue* value) override
    {
        if (!IsWindowAlive())
            return false;
        // Only FlashVersion (integer) and Playing (boolean) are known; any other name fails and
        // leaves the value untouched.
        if (name == "FlashVersion")
            *value = PlatDispatchValue::Int(mHost.version);
        else if (name == "Playing")
            *value = PlatDispatchValue::Bool(mHost.playing);
        else
            return false;
        return true;
    }

    bool CallMethod(const std::string& name, const std::vector<std::string>& arguments,
                    std::string* result) override
    {
        if (!IsWindowAlive())
            return false;
        // Arguments are joined by commas without spaces: SetVariable with "a" and "1" logs "call
        // SetVariable(a,1)".
        std::string call = "call " + name + "(";
        for (size_t i = 0; i < arguments.size(); ++i)
            call += (i ? "," : "") + arguments[i];
        mHost.calls.push_back(call + ")");
        // SetVariable overwrites any earlier value and gives an empty result. GetVariable reads
        // the value back. Any other method, or a wrong argument count, is logged and then fails.
        if (name == "SetVariable" && arguments.size() == 2)
        {
            mHost.variables[arguments[0]] = arguments[1];
            result->clear();
            return true;
        }
        if (name == "GetVariable" && arguments.size() == 1)
        {
            auto found = mHost.variables.find(arguments[0]);
            *result = found == mHost.variables.end() ? "undefined" : found->second;
            return true;
        }
        return false;
    }

    void SwallowRightButton() override { mHost.calls.push_back("swallow right button"); }

private:
    PlatActiveXRecorder& mHost;
};

// A handle that is never dereferenced: the recorder only compares it.
PlatWindow BlockerHandle()
{
    static char marker;
    return reinterpret_cast<PlatWindow>(&marker);
}

} // namespace

PlatActiveXRecorder::PlatActiveXRecorder() = default;
PlatActiveXRecorder::~PlatActiveXRecorder() = default;

bool PlatActiveXRecorder::IsControlInstalled(const std::string& classId)
{
    calls.push_back("installed " + classId);
    return installed;
}

bool PlatActiveXRecorder::Initialise()
{
    calls.push_back("initialise");
    return initialises;
}

PlatWindow PlatActiveXRecorder::CreateBlocker(PlatWindow, const PlatRect& area, PlatWndProc proc)
{
    calls.push_back("create blocker " + AreaText(area));
    ++blockers;
    // Every blocker gets this same address, so a second CreateBlocker replaces the first one's
    // procedure while blockers counts both.
    mBlocker = BlockerHandle();
    mBlockerProc = proc;
    return mBlocker;
}

void PlatActiveXRecorder::DestroyBlocker(PlatWindow blocker)
{
    // A null or unknown handle is ignored without logging. mBlocker is null after the first
    // destroy, so destroying the same handle again never lowers blockers twice.
    if (!blocker || blocker != mBlocker)
        return;
    calls.push_back("destroy blocker");
    --blockers;
    mBlocker = nullptr;
    mBlockerProc = nullptr;
}

std::unique_ptr<PlatHostedControl>
PlatActiveXRecorder::CreateControl(PlatWindow, const PlatRect& area, const std::string& classId)
{
    // The attempt is logged before controlCreates is checked, so a refused creation still shows in
    // calls.
    calls.push_back("create control " + classId + " " + AreaText(area));
    if (!controlCreates)
        return nullptr;
    // The flag is shared, so a new control also revives any older control that is still alive.
    controlWindowGone = false;
    return std::make_unique<PlatRecordedControl>(*this);
}

LRESULT PlatActiveXRecorder::SendToBlocker(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // With no blocker, never made or already destroyed, the message is dropped.
    return mBlockerProc ? mBlockerProc(mBlocker, message, wParam, lParam) : 0;
}
