#pragma once

// Numbered jobs of the game. Each job has finished when StartThread returns; the thread objects
// stay filed under their ids until the next ReapFinished, run on every game update.

#include "game/framework/wrappers/kxCThreadCV.h"

#include <map>
#include <memory>

namespace TS50
{

class kxCThreadManager
{
public:
    kxCThreadManager() = default;
    virtual ~kxCThreadManager();
    kxCThreadManager(const kxCThreadManager&) = delete;
    kxCThreadManager& operator=(const kxCThreadManager&) = delete;

    // Makes the process-wide manager (gThreadManager); a second call replaces it.
    static void Create();
    static void Destroy();

    // Runs the job and returns its id: 0, 1, 2, ... in order.
    int StartThread(kxThreadJob job, void* userData, float option);
    // True for a finished job and for an id never given out.
    bool IsFinished(int id) const;
    void ReapFinished();
    int GetThreadCount() const { return static_cast<int>(mThreads.size()); }

private:
    std::map<int, std::unique_ptr<kxCThreadCV>> mThreads;
    int mNextId = 0;
};

extern kxCThreadManager* gThreadManager;

} // namespace TS50
