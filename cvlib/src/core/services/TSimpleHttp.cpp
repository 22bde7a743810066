/*
 * Builds a request from a URL and encoded parameters, then hands it to THttpRequest with
 * time-outs, a caching choice and an optional disk path for the reply. A new Open or Send detaches
 * the request before it, and the status always comes from the current request.
 */
#include "core/services/TSimpleHttp.h"

#include "core/files/FileSystem.h"

#include <cstring>
#include <string>

namespace TS50
{

namespace
{

bool NeedsEncoding(unsigned char c)
{
    // Bytes from 0x80 up pass unchanged, so UTF-8 text keeps its bytes.
    return c < 0x20 || c == 0x7F || std::strchr(" \"#$%&+,/:;<=>?@[\\]^`{|}", c) != nullptr;
}

// The disk path behind a virtual name the reply may be written to; empty when the name does
// not lead to a disk file in its own folder.
std::string WritablePath(const TString& name)
{
    if (!IsWritableName(name))
        return std::string();
    const TString location = ResolveFilePath(name, false);
    // A resolved location starting with '@' or '&' is refused like an empty one, and folders are
    // made only for an accepted path.
    if (location.IsEmpty() || location.CStr()[0] == '@' || location.CStr()[0] == '&')
        return std::string();
    CreateFoldersForWrite(location);
    return location.CStr();
}

} // namespace

TSimpleHttp::~TSimpleHttp()
{
    DetachRequest();
}

void TSimpleHttp::DetachRequest()
{
    if (mRequest)
        mRequest->Detach();
    mRequest.reset();
}

void TSimpleHttp::Open(TString url, bool post, TString outputFile)
{
    DetachRequest();
    mUrl = url;
    mPost = post;
    mOutputFile = outputFile;
    mBody = TString();
    mFirstParam = true;
}

void TSimpleHttp::AddParam(TString key, TString value)
{
    TString& target = mPost ? mBody : mUrl;
    if (!mFirstParam)
        target += "&";
    else if (!mPost)
        target += "?";
    target += key + "=" + UrlEncode(value);
    mFirstParam = false;
}

THttpRequest* TSimpleHttp::Send(int flags)
{
    DetachRequest();
    NetRequestOptions options;
    options.url = mUrl.CStr();
    options.post = mPost;
    options.body.assign(mBody.CStr(), static_cast<size_t>(mBody.ByteLength()));
    // POST and https requests always skip caches, whatever the flags say; rfind from position 0
    // tests only the prefix.
    options.noCache = (flags & kNoCache) != 0 || mPost || options.url.rfind("https:", 0) == 0;
    options.connectTimeoutMs = mConnectTimeoutMs;
    options.totalTimeoutMs = mTotalTimeoutMs;
    const bool toFile = mOutputFile.IsNotEmpty();
    mRequest = THttpRequest::Start(options, toFile, toFile ? WritablePath(mOutputFile) : "");
    return mRequest.get();
}

int TSimpleHttp::GetStatus() const
{
    return mRequest ? mRequest->GetStatus() : kHttpFailed;
}

void TSimpleHttp::SetTimeouts(long connectMs, long totalMs)
{
    mConnectTimeoutMs = connectMs;
    mTotalTimeoutMs = totalMs;
}

TString UrlEncode(TString text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    const char* bytes = text.CStr();
    const size_t length = static_cast<size_t>(text.ByteLength());
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (NeedsEncoding(c))
        {
            out += '%';
            // The high nibble comes first, so a space (0x20) becomes %20.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        else
            out += static_cast<char>(c);
    }
    return TString(out.data(), static_cast<int>(out.size()));
}

} // namespace TS50
