/*
 * Implements the COLLADA container's Load. The document is opened and parsed once; a reader builds
 * every mesh, model and animation it can. The container's lists are replaced with what the reader
 * built and registered even when the reader failed, in which case the state ends failed.
 */
#include "core/model3d/collada/TDaeFile.h"

#include "core/model3d/T3dAnimation.h"
#include "core/model3d/TMesh.h"
#include "core/model3d/TModel.h"
#include "core/model3d/TSkeletalAnimation.h"
#include "core/model3d/collada/DaeDocument.h"
#include "core/model3d/collada/TDaeReader.h"
#include "core/platform/Log.h"

namespace TS50
{

namespace
{

template <class T, class U>
void Replace(TCvLinkList<std::shared_ptr<T>>& list, const std::vector<std::shared_ptr<U>>& built)
{
    // Clearing first leaves each list holding only the newly built objects.
    list.Clear();
    for (const std::shared_ptr<U>& object : built)
        list.PushBack(object);
}

} // namespace

TClassId TDaeFile::ClassId()
{
    return reinterpret_cast<TClassId>(&TDaeFile::ClassId);
}

bool TDaeFile::Load()
{
    // Once a load has been tried, the stored state answers, so a failed file is never read again.
    if (GetLoadState() != kNotLoaded)
        return GetLoadState() == kLoaded;
    TXmlDocument document;
    int64_t bytes = 0;
    const TiXmlElement* root = LoadDaeDocument(mFileName, &document, &bytes);
    // Failures to open or parse are already logged by LoadDaeDocument.
    if (!root)
        return false;

    TDaeReader reader(GetBaseName(), root, bytes);
    const bool ok = reader.Run();
    // An empty result is only logged; by itself it does not fail the load.
    if (reader.GetMeshes().empty())
        DebugLog(TString::Format("Collada File %s holds no mesh this reader can build.",
                                 mFileName.CStr()));
    // The passes name the element they could not read; this names the file it is in.
    if (!ok)
        DebugLog(TString::Format("ERROR: Collada File %s could not be read whole; it keeps what "
                                 "was built and its load fails.",
                                 mFileName.CStr()));

    // Cameras are cleared because the reader builds none.
    mCameras.Clear();
    Replace(mModels, reader.GetModels());
    Replace(mMeshes, reader.GetMeshes());
    Replace(mAnimations, reader.GetAnimations());
    // Registration comes after all lists are filled, and it happens on failure too.
    RegisterItems();
    SetLoadState(ok ? kLoaded : kFailed);
    return ok;
}

} // namespace TS50
