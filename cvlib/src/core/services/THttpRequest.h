// One request of the engine's HTTP client. The client owns it until it starts another request
// or goes away; the request's thread keeps it alive until the transfer has ended, so a request
// the client has let go of finishes (or stops at its next progress report) and frees itself.
//
// A reply meant for a file goes to a temporary file beside it and replaces the file only when
// the whole reply arrived with a 2xx status, so a failed fetch keeps the old file.
#pragma once

#include "core/files/TReplacingFile.h"
#include "os/net/NetRequest.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace TS50
{

enum : int32_t
{
    kHttpRunning = 0,
    kHttpDone = 1,
    kHttpFailed = 2,
    kHttpFileError = 3,
};

class THttpRequest : public NetReplySink
{
public:
    // A request not started yet. With toFile the reply goes to outputPath (a disk path; empty
    // when the name could not be resolved, which ends the request in kHttpFileError once a
    // reply arrives); otherwise it is kept in memory.
    THttpRequest(const NetRequestOptions& options, bool toFile, const std::string& outputPath);

    // Starts the request on its own thread; a thread that cannot start ends it in kHttpFailed.
    static std::shared_ptr<THttpRequest> Start(const NetRequestOptions& options, bool toFile,
                                               const std::string& outputPath);

    // The owner lets go: the transfer stops at its next progress report.
    void Detach() { mDetached.store(true); }
    bool IsDetached() const { return mDetached.load(); }
    int32_t GetStatus() const { return mStatus.load(std::memory_order_acquire); }
    // The in-memory reply, empty unless the request ended in kHttpDone; read it only once the
    // status is no longer kHttpRunning.
    const std::string& GetReply() const { return mReply; }
    // The body bytes received; like the reply, read it once the request has ended.
    int64_t GetByteCount() const { return mByteCount; }

    // Adds a piece to the in-memory reply; false for a negative count or a reply that would no
    // longer fit an int.
    bool AppendReply(const void* data, int count);

    // The reply sink, called on the request's thread.
    bool OnReplyData(int httpStatus, const void* data, size_t size) override;
    void OnReplyEnd(const NetReplyEnd& end) override;
    bool ShouldStop() override { return mDetached.load(); }

private:
    void Finish(int32_t status);
    void LogConnectionError(int errorCode) const;

    NetRequestOptions mOptions;
    bool mToFile = false;
    std::string mOutputPath;
    TReplacingFile mFile;
    bool mFileError = false;
    bool mWriteError = false;
    std::string mReply;
    int64_t mByteCount = 0;
    std::atomic<bool> mDetached{false};
    std::atomic<int32_t> mStatus{kHttpRunning};
};

} // namespace TS50
