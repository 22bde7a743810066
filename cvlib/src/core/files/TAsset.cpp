/*
 * A load request resets the asset to not loaded and queues it with the manager; when there is no
 * manager, nothing is queued.
 */
#include "core/files/TAsset.h"

#include "core/files/TAssetManager.h"

namespace TS50
{

TClassId TAsset::ClassId()
{
    return reinterpret_cast<TClassId>(&TAsset::ClassId);
}

void TAsset::RequestLoad(bool wait)
{
    SetLoadState(kNotLoaded);
    if (TAssetManager* manager = TAssetManager::Instance())
        manager->QueueLoad(GetSelf(), wait);
}

void TAsset::LoadNow()
{
    RequestLoad(true);
}

} // namespace TS50
