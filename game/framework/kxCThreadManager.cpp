/*
 * Files each started kxCThreadCV under a sequential id in a map owned by the process-wide manager.
 * IsFinished answers from that map, and ReapFinished erases entries whose thread reports both
 * started and finished, so a reaped id also reads as finished.
 */
#include "game/framework/kxCThreadManager.h"

namespace TS50
{

kxCThreadManager* gThreadManager = nullptr;

kxCThreadManager::~kxCThreadManager() = default;

void kxCThreadManager::Create()
{
    // Destroy comes first so that a repeated Create deletes the old manager rather than leaking
    // it.
    Destroy();
    gThreadManager = new kxCThreadManager();
}

void kxCThreadManager::Destroy()
{
    delete gThreadManager;
    gThreadManager = nullptr;
}

int kxCThreadManager::StartThread(kxThreadJob job, void* userData, float option)
{
    auto thread = std::make_unique<kxCThreadCV>();
    thread->mStarted = true;
    thread->mFinished = true;
    thread->Start(job, userData, 4096, option);
    // Ids come from a counter that only grows, so an id is never reused after its entry is reaped.
    const int id = mNextId++;
    mThreads[id] = std::move(thread);
    return id;
}

bool kxCThreadManager::IsFinished(int id) const
{
    const auto found = mThreads.find(id);
    return found == mThreads.end() || found->second->IsFinished();
}

void kxCThreadManager::ReapFinished()
{
    for (auto it = mThreads.begin(); it != mThreads.end();)
    {
        if (it->second->mStarted && it->second->mFinished)
            it = mThreads.erase(it);
        else
            ++it;
    }
}

} // namespace TS50
