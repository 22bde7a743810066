#pragma once
// The game's component and entity factories for the targets that read entities back, made once
// per process. The component factory names every class it registers on standard error; that
// stream is quiet only while it does, so a failure's report still shows.

#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGEntityFactory.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace fuzz
{

inline void InstallGameFactories()
{
    static const bool installed = []
    {
        std::fflush(stderr);
        const int kept = dup(STDERR_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDERR_FILENO);
        auto* components = new TS50::kxCHOGComponentFactory();
        components->RegisterComponents();
        std::fflush(stderr);
        if (kept >= 0)
        {
            dup2(kept, STDERR_FILENO);
            close(kept);
        }
        if (quiet >= 0)
            close(quiet);
        TS50::gComponentFactory = components;
        TS50::gEntityFactory = new TS50::kxCHOGEntityFactory();
        return true;
    }();
    (void)installed;
}

} // namespace fuzz
