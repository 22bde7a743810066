/*
 * Implements the list-holding container. Each list getter first loads the container on the
 * caller's thread if it has never been loaded. The base name comes from the file name with its
 * parameters, item part and extension removed. RegisterItems registers every object in the four
 * lists with the asset manager under "<base name><<name>>".
 */
#include "core/model3d/TContainerFileImpl.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/T3dAnimation.h"
#include "core/model3d/TCamera.h"
#include "core/model3d/TMesh.h"
#include "core/model3d/TModel.h"

namespace TS50
{

namespace
{

template <class T>
void RegisterAll(TAssetManager& assets, const TString& baseName, TCvList<std::shared_ptr<T>>& list)
{
    // The registered name is the base name followed by the object's name in angle brackets.
    for (const std::shared_ptr<T>& object : list)
        assets.RegisterAsset(baseName + "<" + object->GetName() + ">", object, false);
}

TString CutAt(const TString& text, int codePoint)
{
    // The text before the first such character, or the whole text when it is absent.
    const int at = text.FindChar(codePoint, 0);
    return at < 0 ? text : text.Substring(0, at);
}

TString WithoutEnding(const TString& text, const char* ending)
{
    const TString tail(ending);
    // A negative length means the text is shorter than the ending; it is then returned unchanged.
    const int length = text.Length() - tail.Length();
    return length >= 0 && text.Substring(length) == tail ? text.Substring(0, length) : text;
}

} // namespace

TClassId TContainerFileImpl::ClassId()
{
    return reinterpret_cast<TClassId>(&TContainerFileImpl::ClassId);
}

TString ContainerBaseName(const TString& fileName)
{
    // "models/ship.k3d?lod=1<hull>" is cut to "models/ship.k3d" and then stripped to
    // "models/ship". ".dae" is removed before ".k3d", so "x.k3d.dae" gives "x".
    const TString name = CutAt(CutAt(fileName, '?'), '<');
    return WithoutEnding(WithoutEnding(name, ".dae"), ".k3d");
}

void TContainerFileImpl::LoadCheck()
{
    // Any state other than kNotLoaded returns the lists as they stand, so a failed container is
    // not loaded again.
    if (GetLoadState() == kNotLoaded)
        LoadNow();
}

TContainerFile::TCameraList& TContainerFileImpl::GetCameras()
{
    LoadCheck();
    return mCameras;
}

TContainerFile::TMeshList& TContainerFileImpl::GetMeshes()
{
    LoadCheck();
    return mMeshes;
}

TContainerFile::TModelList& TContainerFileImpl::GetModels()
{
    LoadCheck();
    return mModels;
}

TContainerFile::TAnimationList& TContainerFileImpl::GetAnimations()
{
    LoadCheck();
    return mAnimations;
}

TString TContainerFileImpl::GetBaseName() const
{
    return ContainerBaseName(GetFileName());
}

void TContainerFileImpl::RegisterItems()
{
    TAssetManager* assets = TAssetManager::Instance();
    // Without an asset manager, nothing is registered.
    if (!assets)
        return;
    const TString baseName = GetBaseName();
    RegisterAll(*assets, baseName, mCameras);
    RegisterAll(*assets, baseName, mMeshes);
    RegisterAll(*assets, baseName, mModels);
    RegisterAll(*assets, baseName, mAnimations);
}

} // namespace TS50
