#pragma once

// One thread-local storage slot: each thread sees its own pointer-sized value.

#include <cstdint>
#include <memory>

namespace TS50
{

class TCvTLS
{
public:
    TCvTLS();
    virtual ~TCvTLS();
    TCvTLS(const TCvTLS&) = delete;
    TCvTLS& operator=(const TCvTLS&) = delete;

    // Stores the value for the calling thread; false when the slot could not be allocated.
    bool SetValue(intptr_t value);
    // The calling thread's value; 0 until it stored one.
    intptr_t GetValue() const;

private:
    struct TRecord;
    std::unique_ptr<TRecord> mRecord;
};

} // namespace TS50
