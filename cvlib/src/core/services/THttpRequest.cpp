/*
 * Carries one HTTP transfer as a reply sink. Start creates the request as a shared object and
 * hands it to the network layer, whose thread then calls OnReplyData for each body piece and
 * OnReplyEnd once. Pieces go to memory or to a replacing file; errors met on the way are kept in
 * flags and turned into a final status only at the end. Finish publishes that status with a
 * release store that pairs with the acquire load in GetStatus, so an owner that sees a final
 * status also sees the finished reply and byte count.
 */
#include "core/services/THttpRequest.h"

#include "core/platform/Log.h"

#include <climits>

namespace TS50
{

namespace
{

bool IsSuccess(int httpStatus)
{
    // Only 2xx counts, so a 304 or a redirect status ends the request as a failure.
    return httpStatus >= 200 && httpStatus < 300;
}

} // namespace

THttpRequest::THttpRequest(const NetRequestOptions& options, bool toFile,
                           const std::string& outputPath)
    : mOptions(options), mToFile(toFile), mOutputPath(outputPath)
{
}

std::shared_ptr<THttpRequest> THttpRequest::Start(const NetRequestOptions& options, bool toFile,
                                                  const std::string& outputPath)
{
    auto request = std::make_shared<THttpRequest>(options, toFile, outputPath);
    // A request that cannot start is finished at once, so its owner never waits on kHttpRunning.
    if (!NetStartRequest(options, request))
        request->Finish(kHttpFailed);
    return request;
}

bool THttpRequest::AppendReply(const void* data, int count)
{
    // Rejects before the total reaches INT_MAX: with 2,147,483,000 bytes held, a 700-byte piece
    // fails.
    if (count < 0 || static_cast<int64_t>(mReply.size()) + count >= INT_MAX)
        return false;
    mReply.append(static_cast<const char*>(data), static_cast<size_t>(count));
    return true;
}

bool THttpRequest::OnReplyData(int httpStatus, const void* data, size_t size)
{
    // Nobody waits for the body of a failure; ending now saves the transfer.
    if (mDetached.load() || !IsSuccess(httpStatus) || size > INT_MAX)
        return false;
    if (mToFile)
    {
        // The file is opened lazily on the first piece that arrives.
        if (!mFile.IsOpen() && !mFile.Open(mOutputPath))
        {
            mFileError = true;
            return false;
        }
        if (!mFile.Write(data, size))
        {
            mWriteError = true;
            return false;
        }
    }
    else if (!AppendReply(data, static_cast<int>(size)))
    {
        mWriteError = true;
        return false;
    }
    // Counted for both file and memory replies.
    mByteCount += static_cast<int64_t>(size);
    return true;
}

void THttpRequest::OnReplyEnd(const NetReplyEnd& end)
{
    // A file that could not be opened wins over every other outcome.
    if (mFileError)
        return Finish(kHttpFileError);
    if (!end.complete || !IsSuccess(end.httpStatus) || mWriteError)
    {
        // Like a file, memory keeps only a whole reply.
        mFile.Discard();
        mReply.clear();
        // Status 0 on an incomplete reply means no connection was made; it is logged unless the
        // owner has already let go.
        if (end.httpStatus == 0 && !end.complete && !mDetached.load())
            LogConnectionError(end.errorCode);
        return Finish(kHttpFailed);
    }
    if (mToFile)
    {
        // A reply without a body creates the file only now.
        if (!mFile.IsOpen() && !mFile.Open(mOutputPath))
            return Finish(kHttpFileError);
        if (!mFile.Commit())
            return Finish(kHttpFailed);
    }
    Finish(kHttpDone);
}

void THttpRequest::Finish(int32_t status)
{
    mStatus.store(status, std::memory_order_release);
}

void THttpRequest::LogConnectionError(int errorCode) const
{
    const char* kind = "InternetOpenUrl";
    // "https:" is tested before POST, so an HTTPS post is logged as HTTPS.
    if (mOptions.url.rfind("https:", 0) == 0)
        kind = "HTTPS";
    else if (mOptions.post)
        kind = "POST";
    DebugLog(TString::Format("Error creating connection (%s) %d", kind, errorCode));
}

} // namespace TS50
