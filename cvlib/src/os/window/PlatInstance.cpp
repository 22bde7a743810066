#include "os/window/PlatInternal.h"

void PlatServeRaiseRequest() {}
