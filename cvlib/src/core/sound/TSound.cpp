/*
 * Implements sound assets and the extension-to-builder registry. Names resolve to files by trying
 * the name as given, then each registered extension in map order. FindOrCreate parses "?group=N"
 * and "inmemory", returns a cached asset when the asset manager has one, and otherwise registers a
 * new TSound. Loading asks the builder for a streaming source unless the sound is in memory. Play
 * loads on demand, then makes a started instance registered with the sound manager.
 */
#include "core/sound/TSound.h"

#include "core/files/FileSystem.h"
#include "core/files/TAssetManager.h"
#include "core/platform/Log.h"
#include "core/sound/TOggDataSource.h"
#include "core/sound/TSoundInstance.h"
#include "core/sound/TSoundManager.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace TS50
{

namespace
{

struct TExactLess
{
    // Orders names byte by byte with strcmp, so the order is case-sensitive and does not depend on
    // TString's own comparison.
    bool operator()(const TString& a, const TString& b) const
    {
        return std::strcmp(a.CStr(), b.CStr()) < 0;
    }
};

// Builders are process-wide objects that are never deleted.
std::map<TString, TSoundDataSourceBuilder*, TExactLess>& SoundFormats()
{
    static std::map<TString, TSoundDataSourceBuilder*, TExactLess> formats;
    return formats;
}

} // namespace

std::shared_ptr<TAsset> CreateSoundAsset(const TString& name)
{
    return TSound::FindOrCreate(name, nullptr);
}

void RegisterSoundDataSourceBuilder(TString extension, TSoundDataSourceBuilder* builder)
{
    // Assigning through operator[] replaces any builder already registered for the extension.
    SoundFormats()[extension] = builder;
}

void RegisterOggSoundFormat()
{
    RegisterSoundDataSourceBuilder("ogg", TOggDataSourceBuilder::Instance());
}

void RegisterSoundAssetKinds()
{
    TAssetManager::RegisterAssetKind("ogg", CreateSoundAsset);
    TAssetManager::RegisterAssetKind("spx", CreateSoundAsset);
}

TString FindSoundFile(TString name)
{
    if (FileExists(name))
        return name;
    // Tries extensions in strcmp order; for example, "music/theme" becomes "music/theme.ogg" if
    // that file exists.
    for (const auto& [extension, builder] : SoundFormats())
    {
        TString candidate = name + "." + extension;
        if (FileExists(candidate))
            return candidate;
    }
    return TString();
}

std::shared_ptr<TSoundDataSource> CreateSoundDataSource(TString path, bool streaming)
{
    // The text after the last dot is taken as the extension, so "sfx/click.ogg" gives "ogg".
    int dot = path.FindChar('.', kSearchBackward);
    if (dot >= 0)
    {
        auto it = SoundFormats().find(path.Substring(dot + 1));
        if (it != SoundFormats().end())
            return it->second->Create(path, streaming);
    }
    // A missing or unregistered extension, such as "b/c" from "a.b/c", falls back to trying path
    // plus each extension.
    for (const auto& [extension, builder] : SoundFormats())
    {
        if (FileExists(path + "." + extension))
            return builder->Create(path, streaming);
    }
    return nullptr;
}

// ---- TSound ---------------------------------------------------------------------------------

TClassId TSound::ClassId()
{
    // The function's own address serves as a unique class identifier.
    return reinterpret_cast<TClassId>(&TSound::ClassId);
}

TSound::TSound(TString path, int group, bool inMemory)
    : mGroup(group), mPath(std::move(path)), mInMemory(inMemory)
{
}

TSound::~TSound() = default;

std::shared_ptr<TSound> TSound::FindOrCreate(TString name, bool* created)
{
    if (created)
        *created = false;
    if (name.IsEmpty())
        return nullptr;
    TString base = name;
    int group = 0;
    bool inMemory = false;
    // For "sfx/hit?group=2&inmemory" the base is "sfx/hit", the group is 2 and inMemory is true. A
    // group with no digits gives 0.
    int mark = name.FindChar('?', 0);
    if (mark >= 0)
    {
        base = name.Substring(0, mark);
        const char* parameters = std::strchr(name.CStr(), '?') + 1;
        if (const char* at = std::strstr(parameters, "group="))
            group = static_cast<int>(std::strtol(at + 6, nullptr, 10));
        inMemory = std::strstr(parameters, "inmemory") != nullptr;
    }
    TAssetManager* manager = TAssetManager::Instance();
    if (manager)
    {
        // The cache key is the full name including parameters, so one file with different
        // parameters becomes separate assets.
        std::shared_ptr<TAsset> cached = manager->FindAsset(name);
        // A cached asset that is not a TSound is not returned; a new sound is made instead.
        if (cached && cached->IsKindOf(TSound::ClassId()))
            return std::static_pointer_cast<TSound>(cached);
    }
    // Only the base, without parameters, names the file.
    TString path = FindSoundFile(base);
    if (path.IsEmpty())
        return nullptr;
    auto sound = std::make_shared<TSound>(path, group, inMemory);
    if (manager)
        manager->RegisterAsset(name, sound, false);
    if (created)
        *created = true;
    return sound;
}

std::shared_ptr<TSound> TSound::Get(TString name, bool loadNow)
{
    bool created = false;
    std::shared_ptr<TSound> sound = FindOrCreate(name, &created);
    if (!sound)
        return nullptr;
    // A cached sound that is not loaded yet is already queued with the loader.
    if (loadNow && sound->GetLoadState() == kNotLoaded)
        sound->LoadNow();
    else if (!loadNow && created)
        sound->RequestLoad(false);
    return sound;
}

bool TSound::Load()
{
    // Asked twice (queued, then waited for), the sound keeps the source its voices already use.
    if (mDataSource)
    {
        SetLoadState(kLoaded);
        return true;
    }
    // Sounds marked inmemory get a non-streaming source; all others stream.
    std::shared_ptr<TSoundDataSource> source = CreateSoundDataSource(mPath, !mInMemory);
    if (!source)
    {
        DebugLog(TString::Format("TSound Loader: No valid sound file found: %s", mPath.CStr()));
        SetLoadState(kFailed);
        return false;
    }
    mDataSource = std::move(source);
    SetLoadState(kLoaded);
    return true;
}

float TSound::GetLength()
{
    // The loader thread sets the source before the state: read it only once loaded.
    if (GetLoadState() == kNotLoaded)
        LoadNow();
    if (GetLoadState() != kLoaded || !mDataSource)
        return 0.0f;
    return mDataSource->GetLength();
}

std::shared_ptr<TSoundInstance> TSound::Play(bool loop, float fadeInSeconds)
{
    if (GetLoadState() == kNotLoaded)
        LoadNow();
    if (GetLoadState() != kLoaded || !mDataSource)
        return nullptr;
    // The instance receives a shared pointer to this sound through GetSelf.
    auto self = std::static_pointer_cast<TSound>(GetSelf());
    auto instance = std::make_shared<TSoundInstance>(self, loop);
    instance->AttachVoice();
    TSoundManager* manager = TSoundManager::Instance();
    // The starting volume is the manager's effective volume for this sound's group, or 1.0 when
    // there is no manager.
    instance->SetVolume(manager ? manager->GetEffectiveVolume(mGroup) : 1.0f);
    instance->Play(fadeInSeconds);
    if (manager)
        manager->AddInstance(instance);
    return instance;
}

} // namespace TS50
