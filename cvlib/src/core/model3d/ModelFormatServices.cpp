/*
 * Stores in the integration table a lambda that calls protobuf's library shutdown when the engine
 * invokes it.
 */
#include "core/model3d/ModelFormatServices.h"

#include "core/platform/EngineServices.h"

#include <google/protobuf/message_lite.h>

namespace TS50
{

void RegisterModelFormatServices()
{
    EngineServices().integration.shutdownModelFormats = []
    { google::protobuf::ShutdownProtobufLibrary(); };
}

} // namespace TS50
