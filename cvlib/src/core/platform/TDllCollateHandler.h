#pragma once

#include <memory>
#include <string>

namespace TS50
{

// The optional locale collation plug-in: a shared object "cvlocale.dll" beside the program (or
// in its "assets" folder) exporting "cvCollate", which orders two UTF-8 texts like strcmp. It is
// opened only by absolute path from the program folder, never through the loader's search path.
class TDllCollateHandler
{
public:
    using TCollateExport = int (*)(const char* a, const char* b);
    // The folder the plug-in is looked for in, with its trailing "/".
    using TProgramFolderSource = std::string (*)();

    TDllCollateHandler() = default;
    TDllCollateHandler(TDllCollateHandler&& other) noexcept;
    TDllCollateHandler(const TDllCollateHandler&) = delete;
    TDllCollateHandler& operator=(const TDllCollateHandler&) = delete;
    virtual ~TDllCollateHandler();

    // A handler owning the loaded plug-in, or null when there is none (or it lacks the export).
    static std::unique_ptr<TDllCollateHandler> Load();

    int Collate(const char* a, const char* b) const { return mCollate(a, b); }

    // The folder of the running program (from /proc/self/exe), with its trailing "/"; empty when
    // it cannot be read.
    static std::string ProgramFolder();
    // Tests point the plug-in search at a folder of their own; null restores ProgramFolder.
    static void SetProgramFolderSource(TProgramFolderSource source);

private:
    // Opens one file when it exists; null otherwise.
    static void* OpenModule(const std::string& path);

    void* mModule = nullptr;
    TCollateExport mCollate = nullptr;
};

// The engine string's collation until told otherwise: the first comparison of the process looks
// for the plug-in, once; without one, comparisons keep the built-in order for good.
int CollateWithPlugin(const char* a, const char* b, bool ignoreCase);

// Re-arms that search, so that the next comparison looks for the plug-in again. Call before
// other threads compare strings.
void InstallCollatePlugin();

} // namespace TS50
