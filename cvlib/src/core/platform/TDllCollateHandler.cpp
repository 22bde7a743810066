/*
 * Finds, loads and keeps the optional collation plug-in, and routes string comparisons through it.
 * CollateWithPlugin loads the plug-in on its first call and keeps the handler in a process-wide
 * pointer. That first load is guarded by an atomic flag that is checked twice, around a mutex.
 * InstallCollatePlugin drops that handler and re-arms the search. A handler owns its dlopen handle
 * and closes it when destroyed. The move constructor hands that ownership over by nulling the
 * source.
 */
#include "core/platform/TDllCollateHandler.h"

#include "core/platform/Log.h"
#include "core/platform/TString.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace TS50
{

namespace
{

constexpr const char* kPluginName = "cvlocale.dll";
constexpr const char* kPluginExport = "cvCollate";

std::atomic<TDllCollateHandler::TProgramFolderSource> gFolderSource{nullptr};

} // namespace

TDllCollateHandler::TDllCollateHandler(TDllCollateHandler&& other) noexcept
    : mModule(other.mModule), mCollate(other.mCollate)
{
    other.mModule = nullptr;
    other.mCollate = nullptr;
}

TDllCollateHandler::~TDllCollateHandler()
{
    if (mModule)
        dlclose(mModule);
}

std::string TDllCollateHandler::ProgramFolder()
{
    char path[4096];
    // readlink writes no terminator, so the string is built from the returned length; one byte of
    // the buffer is left spare. A result of zero or less means failure.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string folder(path, size_t(n));
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return {};
    // Keeps the final slash: "/opt/app/bin" becomes "/opt/app/".
    folder.resize(slash + 1);
    return folder;
}

void TDllCollateHandler::SetProgramFolderSource(TProgramFolderSource source)
{
    gFolderSource.store(source);
}

void* TDllCollateHandler::OpenModule(const std::string& path)
{
    // A missing file returns null quietly. Only a file that exists yet fails to load is logged.
    if (access(path.c_str(), F_OK) != 0)
        return nullptr;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
    {
        const char* why = dlerror();
        DebugLog(TString::Format("Collation plug-in %s does not load: %s", path.c_str(),
                                 why ? why : "unknown error"));
    }
    return module;
}

std::unique_ptr<TDllCollateHandler> TDllCollateHandler::Load()
{
    // A folder source set by tests takes the place of the real program folder.
    const TProgramFolderSource source = gFolderSource.load();
    std::string folder = source ? source() : ProgramFolder();
    // Only an absolute folder: a relative one would make the plug-in depend on the current
    // folder, and a bare name would send the loader down its search path.
    if (folder.empty() || folder.front() != '/')
        return nullptr;
    if (folder.back() != '/')
        folder += '/';
    const std::string path = folder + kPluginName;
    const std::string assetsPath = folder + "assets/" + kPluginName;
    void* module = OpenModule(path);
    // The file beside the program is tried first; the one in "assets" is tried only when that
    // fails.
    if (!module)
        module = OpenModule(assetsPath);
    if (!module)
        return nullptr;
    auto collate = reinterpret_cast<TCollateExport>(dlsym(module, kPluginExport));
    if (!collate)
    {
        DebugLog(
            TString::Format("Collation plug-in %s has no %s; ignored", kPluginName, kPluginExport));
        // No handler will own the module, so it is closed here.
        dlclose(module);
        return nullptr;
    }
    auto handler = std::make_unique<TDllCollateHandler>();
    handler->mModule = module;
    handler->mCollate = collate;
    return handler;
}

namespace
{

std::mutex gPluginMutex;
std::atomic<bool> gPluginAsked{false};
std::unique_ptr<TDllCollateHandler> gPlugin;

} // namespace

int CollateWithPlugin(const char* a, const char* b, bool ignoreCase)
{
    // This acquire load pairs with the release store below. A thread that sees true also sees
    // gPlugin as written.
    if (!gPluginAsked.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(gPluginMutex);
        // Checked again under the lock so that only one thread runs Load.
        if (!gPluginAsked.load(std::memory_order_relaxed))
        {
            gPlugin = TDllCollateHandler::Load();
            gPluginAsked.store(true, std::memory_order_release);
            // Without a plug-in the string's own collation takes over for good.
            if (!gPlugin)
                SetCollateFunction(nullptr);
        }
    }
    if (gPlugin)
        return gPlugin->Collate(a, b);
    return CollateCompare(a, b, ignoreCase);
}

void InstallCollatePlugin()
{
    std::lock_guard<std::mutex> lock(gPluginMutex);
    gPluginAsked.store(false, std::memory_order_relaxed);
    gPlugin.reset();
    SetCollateFunction(&CollateWithPlugin);
}

} // namespace TS50
