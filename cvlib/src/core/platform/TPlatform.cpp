#include "core/platform/TPlatform.h"

namespace TS50
{

namespace
{
TPlatform* gRoot = nullptr;
}

TPlatform* TPlatform::Instance()
{
    return gRoot;
}

} // namespace TS50
