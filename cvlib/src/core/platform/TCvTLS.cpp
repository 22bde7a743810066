/*
 * Wraps one pthread key created with no destructor, so nothing is run for the value a thread
 * leaves behind at exit. A failed creation makes SetValue return false and GetValue return 0.
 */
#include "core/platform/TCvTLS.h"

#include <pthread.h>

namespace TS50
{

struct TCvTLS::TRecord
{
    pthread_key_t key{};
    bool valid = false;
};

TCvTLS::TCvTLS() : mRecord(std::make_unique<TRecord>())
{
    mRecord->valid = pthread_key_create(&mRecord->key, nullptr) == 0;
}

TCvTLS::~TCvTLS()
{
    if (mRecord->valid)
        pthread_key_delete(mRecord->key);
}

bool TCvTLS::SetValue(intptr_t value)
{
    if (!mRecord->valid)
        return false;
    return pthread_setspecific(mRecord->key, reinterpret_cast<void*>(value)) == 0;
}

intptr_t TCvTLS::GetValue() const
{
    if (!mRecord->valid)
        return 0;
    return reinterpret_cast<intptr_t>(pthread_getspecific(mRecord->key));
}

} // namespace TS50
