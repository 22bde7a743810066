#pragma once

// A rectangle of an engine texture, as framework image sprites show it.

namespace TS50
{

class kxITexture
{
public:
    virtual void ReservedA() {}
    virtual int GetX() = 0;
    virtual int GetY() = 0;
    virtual int GetHeight() = 0;
    virtual int GetWidth() = 0;
    virtual ~kxITexture() = default;
};

} // namespace TS50
