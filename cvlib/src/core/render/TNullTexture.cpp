/*
 * Gives the null texture a class id, which is the address of its own ClassId function, and one
 * shared instance made on the first call to Instance.
 */
#include "core/render/TNullTexture.h"

namespace TS50
{

TClassId TNullTexture::ClassId()
{
    // A function's address differs from every other class's ClassId, so it can serve as a unique
    // id without any registry.
    return reinterpret_cast<TClassId>(&TNullTexture::ClassId);
}

bool TNullTexture::IsKindOf(TClassId id) const
{
    return id == ClassId() || TTexture::IsKindOf(id);
}

std::shared_ptr<TNullTexture> TNullTexture::Instance()
{
    static const std::shared_ptr<TNullTexture> instance = std::make_shared<TNullTexture>();
    return instance;
}

} // namespace TS50
