/*
 * Destroying a sound callback drops it from the sound manager through the engine services.
 */
#include "core/sprites/TSoundCallBack.h"

#include "core/platform/EngineServices.h"

namespace TS50
{

TSoundCallBack::~TSoundCallBack()
{
    EngineServices().sound.forgetCallBack(this);
}

} // namespace TS50
