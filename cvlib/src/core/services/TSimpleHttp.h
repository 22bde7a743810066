// The engine's small HTTP and HTTPS client: one GET or form-encoded POST at a time, run on a
// thread of its own, with the reply written into a file (given by its virtual name) or kept in
// memory while the caller polls the status.
#pragma once

#include "core/platform/TString.h"
#include "core/services/THttpRequest.h"

#include <memory>

namespace TS50
{

class TSimpleHttp
{
public:
    // Send flag: ask caches on the way not to answer from a stored copy.
    static constexpr int kNoCache = 1;

    TSimpleHttp() = default;
    // Lets go of a running request; it ends on its own thread.
    virtual ~TSimpleHttp();
    TSimpleHttp(const TSimpleHttp&) = delete;
    TSimpleHttp& operator=(const TSimpleHttp&) = delete;

    // Starts a new request description; an empty outputFile keeps the reply in memory.
    void Open(TString url, bool post, TString outputFile);
    // GET: appended to the URL's query; POST: appended to the form body. The value is encoded.
    void AddParam(TString key, TString value);
    // Lets go of an earlier request and starts this one. The request stays valid until the
    // next Open or Send, or the client's end.
    THttpRequest* Send(int flags);
    // The current request's status (kHttpRunning .. kHttpFileError); kHttpFailed without one.
    int GetStatus() const;

    // Time-outs for the requests sent from now on (the defaults: 15 s to connect, 60 s in all).
    void SetTimeouts(long connectMs, long totalMs);

private:
    void DetachRequest();

    TString mUrl;
    TString mOutputFile;
    TString mBody;
    bool mFirstParam = true;
    bool mPost = false;
    long mConnectTimeoutMs = 15000;
    long mTotalTimeoutMs = 60000;
    std::shared_ptr<THttpRequest> mRequest;
};

// Percent-encodes the characters that would change a URL's or a form's meaning, and control
// characters (so no line break reaches a request); every other byte is copied unchanged.
TString UrlEncode(TString text);

} // namespace TS50
