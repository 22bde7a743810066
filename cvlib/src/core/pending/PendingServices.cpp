/*
 * Holds one process-wide call log, created on first use, and a registration function whose body is
 * empty.
 */
#include "core/pending/PendingServices.h"

namespace TS50
{

std::vector<std::string>& PendingCallLog()
{
    // A function-local static, so every caller shares the same vector, created on the first call.
    static std::vector<std::string> log;
    return log;
}

void RegisterPendingServices()
{
}

} // namespace TS50
