/*
 * Holds factories for tagged dispatch values, a lazy one-time initialisation, and the host chosen
 * for the process. Each factory sets the kind and its one matching field. EnsureInitialised runs
 * Initialise once and keeps the result. PlatGetActiveXHost returns the host that was set, or else
 * a built-in host that reports nothing installed and creates nothing.
 */
#include "os/host/PlatActiveX.h"

#include <utility>

PlatDispatchValue PlatDispatchValue::Text(std::string value)
{
    PlatDispatchValue result;
    result.kind = Kind::Text;
    result.text = std::move(value);
    return result;
}

PlatDispatchValue PlatDispatchValue::Bool(bool value)
{
    PlatDispatchValue result;
    result.kind = Kind::Bool;
    result.flag = value;
    return result;
}

PlatDispatchValue PlatDispatchValue::Int(std::int32_t value)
{
    PlatDispatchValue result;
    result.kind = Kind::Int;
    result.number = value;
    return result;
}

bool PlatActiveXHost::EnsureInitialised()
{
    // A failed Initialise is remembered and is not tried again.
    if (!mInitialiseTried)
    {
        mInitialiseTried = true;
        mInitialised = Initialise();
    }
    return mInitialised;
}

namespace
{

// Refuses every request: no control is installed, initialising fails, and the create calls return
// null.
class PlatUnavailableHost : public PlatActiveXHost
{
public:
    bool IsControlInstalled(const std::string&) override { return false; }
    bool Initialise() override { return false; }
    PlatWindow CreateBlocker(PlatWindow, const PlatRect&, PlatWndProc) override { return nullptr; }
    void DestroyBlocker(PlatWindow) override {}
    std::unique_ptr<PlatHostedControl> CreateControl(PlatWindow, const PlatRect&,
                                                     const std::string&) override
    {
        return nullptr;
    }
};

PlatActiveXHost* gHost = nullptr;

} // namespace

PlatActiveXHost& PlatGetActiveXHost()
{
    static PlatUnavailableHost unavailable;
    // Setting null brings back the host that refuses every request.
    return gHost ? *gHost : unavailable;
}

void PlatSetActiveXHost(PlatActiveXHost* host)
{
    gHost = host;
}
