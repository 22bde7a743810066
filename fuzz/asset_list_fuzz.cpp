// An asset list file as the batch loader runs it: the input is the list script, run with the
// support script over a small file index, its table "list" loaded, and the collected names
// started (with no asset manager, each start is a logged failure).
#include "FuzzInput.h"
#include "core/files/FileSystem.h"
#include "core/script/TAssetLoader.h"
#include "core/script/TScriptCode.h"

namespace
{

const char kIndexed[] = "x";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (const char* name : {"fonts/a.ttf", "fonts/old/b.ttf", "gfx/menu/icons/i1.png",
                             "gfx/menu/icons/i2.png", "anim/walk.xml", "anim/walk0001.png"})
        TS50::RegisterMemoryFile(name, kIndexed, 1);
    // Enough for any honest list; an endless loop ends quickly.
    TS50::TAssetLoader::SetInstructionBudget(2000000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzFile list("fuzzlist.lua", data, size);
    // The engine compiles each script file once per process: each input is a new file.
    TS50::TScriptCode::ClearCache();
    TS50::TAssetLoader loader;
    loader.RunScript("fuzzlist.lua", "list");
    loader.Start();
    return 0;
}
