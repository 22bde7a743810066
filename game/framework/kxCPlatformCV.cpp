/*
 * Hands out a new engine-backed file object on each call, owned through a shared_ptr.
 */
#include "game/framework/kxCPlatformCV.h"

#include "game/framework/kxCFileCV.h"

namespace TS50
{

std::shared_ptr<kxIFile> kxCPlatformCV::CreateFile()
{
    return std::make_shared<kxCFileCV>();
}

} // namespace TS50
