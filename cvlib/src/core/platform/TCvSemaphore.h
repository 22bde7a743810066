#pragma once

// A counting semaphore (starts at 0, at most 10,000,000).

#include <memory>

namespace TS50
{

class TCvSemaphore
{
public:
    static constexpr unsigned kMaxCount = 10000000;

    TCvSemaphore();
    virtual ~TCvSemaphore();
    TCvSemaphore(const TCvSemaphore&) = delete;
    TCvSemaphore& operator=(const TCvSemaphore&) = delete;

    // Raises the count by one; false when it is already at the maximum.
    bool Release();
    // Waits for a count without time-out. An interrupted wait is resumed; any other failure is
    // logged and returns false, so the caller never takes it for a granted count.
    bool Acquire();

private:
    struct TRecord;
    std::unique_ptr<TRecord> mRecord;
};

} // namespace TS50
