/*
 * Keeps one process-wide manager over the engine sound manager. Play loads a sound once per file
 * name into the cache and starts an instance of it. Each instance it starts is tracked as an
 * entry; a sound that does not loop gets a callback that drops its entry when it ends. Music is
 * kept to one file by PlayMusic, and removing an entry also drops its cached sound.
 */
#include "game/framework/wrappers/kxCAudioManagerCV.h"

#include "core/sound/TSound.h"
#include "core/sound/TSoundInstance.h"
#include "core/sound/TSoundManager.h"

namespace TS50
{

namespace
{

// Engine group numbers: effects use 0 and music 1, both in PlayMusic and StopAll.
constexpr int kEffectsGroup = 0;
constexpr int kMusicGroup = 1;

TSoundManager* Sounds()
{
    return TSoundManager::Instance();
}

} // namespace

kxIAudioManager* gAudioManager = nullptr;

void kxCAudioManagerCV::Create()
{
    // The old manager is deleted first, so a second Create never leaves two alive.
    Destroy();
    gAudioManager = new kxCAudioManagerCV();
}

void kxCAudioManagerCV::Destroy()
{
    delete gAudioManager;
    gAudioManager = nullptr;
}

// The event kind is ignored: any event the instance reports counts as its end.
void kxCAudioManagerCV::SCompleted::OnSoundEvent(std::shared_ptr<TSoundInstance> instance,
                                                 int /*kind*/)
{
    // This object is deleted inside the call: nothing of it is touched afterwards.
    mManager->OnSoundCompleted(instance);
}

kxCAudioManagerCV::kxCAudioManagerCV()
{
    if (Sounds())
    {
        Sounds()->SetGroupVolume(kEffectsGroup, 0.75f);
        Sounds()->SetGroupVolume(kMusicGroup, 0.75f);
    }
}

kxCAudioManagerCV::~kxCAudioManagerCV()
{
    mCache.clear();
    mPlaying.clear();
}

void kxCAudioManagerCV::Play(TString file, bool loop, bool stream, int group)
{
    // The cache key is the bare file, so group and streaming are fixed by the first call. For
    // example, Play("x.ogg", false, false, 0) loads "x.ogg?group=0,inmemory", and "m.ogg" streamed
    // in group 1 loads "m.ogg?group=1".
    auto cached = mCache.find(file);
    if (cached == mCache.end())
    {
        const TString asset =
            TString::Format("%s?group=%d%s", file.CStr(), group, stream ? "" : ",inmemory");
        std::shared_ptr<TSound> sound = TSound::Get(asset, false);
        // A sound that fails to load is neither cached nor given an entry.
        if (!sound)
            return;
        cached = mCache.emplace(file, std::move(sound)).first;
    }
    std::shared_ptr<TSoundInstance> instance = cached->second->Play(loop, 0.0f);
    if (!instance)
        return;
    auto entry = std::make_unique<SPlayingSound>();
    entry->instance = instance;
    entry->name = file;
    // Looping sounds get no callback; they stay listed until stopped or replaced.
    if (!loop)
    {
        entry->callback = std::make_unique<SCompleted>(this);
        // The entry owns the callback, and the instance holds only a raw pointer to it.
        instance->SetCallBack(entry->callback.get());
    }
    mPlaying.push_back(std::move(entry));
}

void kxCAudioManagerCV::PlayMusic(TString file)
{
    // Entries of other groups are kept. The same music file already listed returns without a
    // restart, and any other music is killed and uncached.
    for (auto it = mPlaying.begin(); it != mPlaying.end();)
    {
        if ((*it)->instance->GetGroup() != kMusicGroup)
            ++it;
        else if ((*it)->name == file)
            return; // already playing
        else
            it = RemoveEntry(it);
    }
    Play(file, true, true, kMusicGroup);
}

kxCAudioManagerCV::Entries::iterator kxCAudioManagerCV::FindEntry(const TString& file)
{
    for (auto it = mPlaying.begin(); it != mPlaying.end(); ++it)
    {
        const std::shared_ptr<TSound> sound = (*it)->instance->GetSound();
        // The engine name includes the query suffix, so the first entry whose name merely contains
        // file matches.
        if (sound && sound->GetName().Find(file, 0) >= 0)
            return it;
    }
    return mPlaying.end();
}

void kxCAudioManagerCV::Stop(TString file)
{
    const auto it = FindEntry(file);
    if (it == mPlaying.end())
        return;
    // Only an instance still playing is killed; the entry is erased either way, deleting its
    // callback.
    if (!(*it)->instance->IsDonePlaying())
        (*it)->instance->Kill(0.0f);
    mPlaying.erase(it);
}

bool kxCAudioManagerCV::IsPlaying(TString file)
{
    const auto it = FindEntry(file);
    return it != mPlaying.end() && !(*it)->instance->IsDonePlaying();
}

void kxCAudioManagerCV::StopAll(bool effectsOnly)
{
    // A full stop tells the engine to stop every group (-1), then empties both the list and the
    // cache.
    if (!effectsOnly)
    {
        if (Sounds())
            Sounds()->StopSounds(-1);
        mPlaying.clear();
        mCache.clear();
        return;
    }
    // With effectsOnly, music entries and every cached sound not removed here stay.
    for (auto it = mPlaying.begin(); it != mPlaying.end();)
    {
        if ((*it)->instance->GetGroup() == kEffectsGroup)
            it = RemoveEntry(it);
        else
            ++it;
    }
}

void kxCAudioManagerCV::SetGroupVolume(float volume, int group)
{
    if (Sounds())
        Sounds()->SetGroupVolume(group, volume);
}

void kxCAudioManagerCV::SetMasterVolume(float volume)
{
    if (Sounds())
        Sounds()->SetMasterVolume(volume);
}

kxCAudioManagerCV::Entries::iterator kxCAudioManagerCV::RemoveEntry(Entries::iterator entry)
{
    // The cached sound goes too, so the next Play of that name loads it again.
    mCache.erase((*entry)->name);
    (*entry)->instance->Kill(0.0f);
    return mPlaying.erase(entry);
}

void kxCAudioManagerCV::OnSoundCompleted(const std::shared_ptr<TSoundInstance>& instance)
{
    // The finished instance's own entry: two plays of one effect end one by one.
    for (auto it = mPlaying.begin(); it != mPlaying.end(); ++it)
    {
        // Instances are matched by pointer; one no longer listed (already stopped) is ignored.
        if ((*it)->instance == instance)
        {
            mPlaying.erase(it);
            return;
        }
    }
}

} // namespace TS50
