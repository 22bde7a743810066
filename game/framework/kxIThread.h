#pragma once

// A job runner of the framework. Jobs take their user data and return an int.

namespace TS50
{

using kxThreadJob = int (*)(void* userData);

class kxIThread
{
public:
    virtual ~kxIThread() = default;
    virtual void Start(kxThreadJob job, void* userData, int stackSize, float option) = 0;
    virtual bool IsFinished() = 0;
};

} // namespace TS50
