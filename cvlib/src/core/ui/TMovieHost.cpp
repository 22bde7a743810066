/*
 * Creates movie hosts by asking the engine integration for one. When it returns null, a local host
 * is used instead: it logs and refuses to start, reports not playing, answers every variable with
 * the given default, and ignores Stop and SetVariable.
 */
#include "core/ui/TMovieHost.h"

#include "core/platform/EngineServices.h"
#include "core/platform/Log.h"

namespace TS50
{

namespace
{

class TUnavailableMovieHost : public TMovieHost
{
public:
    explicit TUnavailableMovieHost(const TString& name) : mName(name) {}

    bool Start(bool, bool, bool) override
    {
        DebugLog(TString::Format("Movie %s: movies are not available", mName.CStr()));
        return false;
    }
    void Stop() override {}
    bool IsPlaying() override { return false; }
    TString GetVariable(const TString&, const TString& defaultValue) override
    {
        return defaultValue;
    }
    void SetVariable(const TString&, const TString&) override {}

private:
    TString mName;
};

} // namespace

TMovieHost* TMovieHost::Create(const TString& movieName)
{
    TMovieHost* host = EngineServices().integration.createMovieHost(movieName);
    // The fallback means Create never returns null.
    return host ? host : new TUnavailableMovieHost(movieName);
}

} // namespace TS50
