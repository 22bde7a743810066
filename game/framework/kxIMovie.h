#pragma once

// A full-screen movie. While one plays it takes over the scene's drawing.

namespace TS50
{

class kxIMovie
{
public:
    virtual void Draw() = 0;
    virtual bool IsFinished() = 0;
    virtual void Stop() = 0;
    virtual ~kxIMovie() = default;
};

} // namespace TS50
