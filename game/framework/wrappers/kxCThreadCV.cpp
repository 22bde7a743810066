#include "game/framework/wrappers/kxCThreadCV.h"

namespace TS50
{

void kxCThreadCV::Start(kxThreadJob job, void* userData, int /*stackSize*/, float /*option*/)
{
    if (job)
        job(userData);
}

} // namespace TS50
