#pragma once

// A sound file as an engine asset: found by name, cached by the asset manager, loaded on the
// loader thread or at once, decoded by a data source. Playing it makes a TSoundInstance.
// Also the registry of data-source builders by file extension.

#include "core/files/TAsset.h"
#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

class TSoundDataSource;
class TSoundDataSourceBuilder;
class TSoundInstance;

// A later registration for the same extension replaces the earlier one.
void RegisterSoundDataSourceBuilder(TString extension, TSoundDataSourceBuilder* builder);
// "ogg", the one format of the engine.
void RegisterOggSoundFormat();
// Makes the asset manager hand "ogg" names to TSound. "spx" names too: no builder reads them,
// so such a sound fails to load with the sound loader's log line instead of silently.
void RegisterSoundAssetKinds();
// The name when that file exists, else name + "." + the first registered extension that does;
// else empty.
TString FindSoundFile(TString name);
// Empty when no registered builder opens the path.
std::shared_ptr<TSoundDataSource> CreateSoundDataSource(TString path, bool streaming);

class TSound : public TAsset
{
public:
    static TClassId ClassId();

    // name: a file name with optional parameters after "?": "group=N" and "inmemory".
    // Empty for an empty name or when no file is found.
    static std::shared_ptr<TSound> Get(TString name, bool loadNow);

    TSound(TString path, int group, bool inMemory);
    ~TSound() override;

    const char* GetClassName() const override { return "TSound"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || id == TAsset::ClassId(); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    bool Load() override;

    // Seconds; 0 for a sound that failed to load.
    float GetLength();
    TString GetName() const { return mPath; }
    int GetGroup() const { return mGroup; }
    bool IsInMemory() const { return mInMemory; }
    std::shared_ptr<TSoundDataSource> GetDataSource() const { return mDataSource; }

    // A new instance over this sound, started; empty when the sound cannot load.
    std::shared_ptr<TSoundInstance> Play(bool loop, float fadeInSeconds);

private:
    friend std::shared_ptr<TAsset> CreateSoundAsset(const TString& name);
    // Steps of Get before any loading: the cached asset or a new registered one (created).
    static std::shared_ptr<TSound> FindOrCreate(TString name, bool* created);

    int mGroup = 0;
    TString mPath;
    bool mInMemory = false;
    std::shared_ptr<TSoundDataSource> mDataSource;
};

} // namespace TS50
