#pragma once

// A movie played over the game window by a host the window script opens from Lua. The hosts
// live above the window system, which only sees this interface: the subsystem that has one
// fills EngineServices().integration.createMovieHost. Without it every host reports that movies
// are not available: it never starts, so the Lua movie functions answer false, nothing or the
// default.

#include "core/platform/TString.h"

namespace TS50
{

class TMovieHost
{
public:
    // A new host for the movie (the caller deletes it); never null.
    static TMovieHost* Create(const TString& movieName);

    virtual ~TMovieHost() = default;

    // False when the movie cannot be shown.
    virtual bool Start(bool releaseCapture, bool translate, bool allowInput) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsReady() { return true; }
    virtual TString GetVariable(const TString& name, const TString& defaultValue) = 0;
    virtual void SetVariable(const TString& name, const TString& value) = 0;
};

} // namespace TS50
