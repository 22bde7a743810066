#pragma once

// The compiled form of one Lua script file, cached under its file name so that each script
// file is compiled once per process. The chunk is the engine's own stripped bytecode: it
// carries no line or local-variable information (unless asked for) and loads with
// luaL_loadbuffer.

#include "core/files/TAsset.h"
#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

class TScriptCode : public TAsset
{
public:
    static TClassId ClassId();

    // Copies the bytes; the asset is loaded from the start.
    TScriptCode(const char* code, int size);

    const char* GetClassName() const override { return "TScriptCode"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }

    // The cached chunk of the file, or a fresh compile registered with the asset manager,
    // made with the module search path given (empty: the default one). Empty when the file
    // does not compile; error (when given) then receives the message. A file that failed is
    // not compiled again until ClearCache. Asset parameters ("?...") are not part of the file
    // name.
    static std::shared_ptr<TScriptCode> Load(TString fileName, TString searchPath, TString* error);
    // A chunk is whole once made, so the asset's own Load stays the base's.
    using TAsset::Load;
    // The same with the chunk's line information kept, for scripts whose reports must name
    // their lines (particle effects report compile and run-time errors by line). Cached apart
    // from the stripped chunks, once per file.
    static std::shared_ptr<TScriptCode> LoadWithLines(TString fileName, TString* error);
    // Forgets every chunk compiled so far (the next Load compiles again).
    static void ClearCache();

    TString GetCode() const { return mCode; }
    int GetSize() const { return mSize; }

private:
    TString mCode;
    int mSize = 0;
};

// Makes the asset manager build script chunks for ".lua" files.
void RegisterScriptCodeAssets();

} // namespace TS50
