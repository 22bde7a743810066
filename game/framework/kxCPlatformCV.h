#pragma once

// The game's platform object over the engine. So far only its file factory.

#include <memory>

namespace TS50
{

class kxIFile;

class kxCPlatformCV
{
public:
    // A new engine-backed file, closed, on the asset side.
    static std::shared_ptr<kxIFile> CreateFile();
};

} // namespace TS50
