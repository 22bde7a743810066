#pragma once

// The window manager's Lua script, one per process. It binds the window system to Lua: the
// engine functions scripts call, the window types whose Lua constructors build windows from
// description tables, the message userdata, and the built-in window script (the Lua half of
// the window system, scripts/windowscript.lua). It runs the script's message loop: Lua waits
// for window messages inside a coroutine (HandleGetMessage), and the manager hands messages
// and commands to DeliverMessage, which wakes the waiting coroutine or queues them in the Lua
// tables gMessageQueue and gCommandQueue. It owns the batch asset loaders started from Lua and
// the movie host Lua may open.

#include "core/platform/TString.h"
#include "core/script/TScript.h"
#include "core/ui/TWindow.h"

#include <map>
#include <vector>

namespace TS50
{

class TAssetLoader;
class TLuaFunction;
class TLuaTable;
class TMessage;
class TMovieHost;
class TWindowManager;
class TWindowStyle;

class TWindowScript : public TScript
{
public:
    // Told about every window made from Lua.
    class TCreationObserver
    {
    public:
        virtual ~TCreationObserver() = default;
        virtual void OnWindowCreated(TWindow* window, TWindowStyle& description) = 0;
    };

    // Where the coroutine of the message loop stands.
    enum TWaitState
    {
        kWaitEnded = 0,   // a delivered message ended the coroutine
        kWaitNone = 1,    // nothing resumed yet
        kWaitRunning = 2, // being resumed
        kWaitMessage = 3, // waiting in HandleGetMessage
    };

    // The chunk name the built-in window script is compiled under.
    static constexpr const char* kBuiltInChunkName = "gScreenInit";

    // Without a state the script opens its own.
    explicit TWindowScript(lua_State* L = nullptr);
    ~TWindowScript() override;

    // Makes the Lua constructor of that name (a call of it with a description returns the
    // closure that builds the window) and stores the factory.
    void RegisterWindowType(const TString& name, TWindowFactory factory);
    TWindowFactory FindWindowType(const TString& name) const;

    // Adds the window under the top of the creation stack and initialises it from the
    // description table on top of the current Lua stack (which stays there). A window whose
    // attach fails is replaced by a plain window, so the description's children still get a
    // parent. False only with an empty creation stack.
    bool AttachWindow(TWindow* window);

    // The top of the creation stack is the parent of the next window made from Lua.
    void PushCreationParent(TWindow* window);
    // Empties the stack and pushes the window (none for null).
    void ResetCreationStack(TWindow* window);
    TWindow* GetCreationParent() const;
    int GetCreationDepth() const { return int(mCreationStack.size()); }

    // Takes the message (null = a command-only message) and the optional command: wakes the
    // coroutine waiting in HandleGetMessage with them, or queues them at the end of
    // gMessageQueue and gCommandQueue. The command is not owned.
    bool DeliverMessage(TMessage* message, TLuaFunction* command);

    bool InjectFunction() override;
    int Resume(int args) override;
    TWaitState GetWaitState() const { return mWaitState; }

    // Stops and deletes the movie host.
    void DestroyMovie();
    // The same with the Lua stack kept as it was; only when a movie is open.
    void CloseMovie();
    TMovieHost* GetMovie() const { return mMovie; }

    // Window labels are string-table labels unless they begin with "#". Returns the previous.
    bool SetUseStringTable(bool use);
    bool GetUseStringTable() const { return mUseStringTable; }

    // Not owned; null for none.
    void SetCreationObserver(TCreationObserver* observer) { mObserver = observer; }

    // The manager that attached the script; each forgets the other when it goes.
    void SetManager(TWindowManager* manager) { mManager = manager; }
    TWindowManager* GetManager() const { return mManager; }

    size_t GetLoaderCount() const { return mLoaders.size(); }
    size_t GetStoredLoaderCount() const { return mLoadersByKey.size(); }

    // The functions offered to Lua (registered in this order by the constructor).
    int RandRange(int a, int b);
    float RandFloat();
    void LoaderReset();
    void Load(TString script, TString list);
    void Unload(TString script, TString list);
    void PostCreate(TLuaTable* description, TString typeName);
    TString GetLabel(TString name);
    void RegisterHotkey(TString key, TString command);
    void SetLabel(TString name, TString text);
    TString TagHotKey(TString key, TString label, TString unused);
    void SetBitmap(TString name, TString image, float scale);
    void SetPosition(TString name, int x, int y);
    void PlaySound(TString name);
    int SetCommand(lua_State* L);
    int StripKeyFromLabel(lua_State* L);
    void SetWindowName(TString name);
    void FillRect(TLuaTable* rect, TLuaTable* colour);
    double GetTimer();
    TString GetConfig(TString key, TString defaultValue);
    bool IsEnabled(TString key);
    void DoSelectLayer(int layer);
    bool SetWindowVisible(TString name, bool visible);
    bool GetButtonToggleState(TString name);
    void SetButtonToggleState(TString name, bool state);
    void PopWindow();
    void RealSetFocus(TString name);
    bool StringToClipboard(TString text);
    void UpdateWindow();
    TString PushModal(TString name);
    void ClearModalChildren();
    int GetWindowDepth();
    void DoPopModal(TString name);
    int HandleGetMessage(lua_State* L);
    int GenericCreate(lua_State* L);
    TMessage* CreateNamedMessage(int kind, TString name);
    TMessage* CreateCloseMessage();
    int PostMessage(lua_State* L);
    int PostMessageToParent(lua_State* L);
    TString GetString(TString key, TString a1, TString a2, TString a3, TString a4, TString a5);
    bool StartMovie(TString name, bool translate, bool allowInput);
    bool IsMoviePlaying();
    bool IsMovieReady();
    void StopMovie();
    TString GetMovieVariable(TString name, TString defaultValue);
    bool SetMovieVariable(TString name, TString value);
    bool ImageLoaded(TString name);
    void DestroyWindow(TString name);
    void DoFitToChildren();

private:
    void RegisterFunctions();
    void RegisterBuiltInTypes();
    void CreateMessageMetatable();
    void RunBuiltInScript();

    // Pushes the message as Lua sees it; the message belongs to Lua from then on.
    void PushMessage(lua_State* L, TMessage* message);
    // The window of that name below the top modal window, or below it and then each window up
    // to the root (the modal chain).
    TWindow* FindFromTopModal(const TString& name) const;
    TWindow* FindInModalChain(const TString& name) const;
    // Runs the deferred command the coroutine left in gDeferredCommand, if any, and resumes
    // the coroutine with its result.
    int RunDeferredCommand();
    int PostLuaMessage(lua_State* L, bool toParent);

    std::vector<TWindow*> mCreationStack;
    std::vector<TAssetLoader*> mLoaders;
    std::map<TString, TAssetLoader*> mLoadersByKey;
    std::map<TString, TWindowFactory> mWindowTypes;
    TWaitState mWaitState = kWaitNone;
    int mWaitDepth = -1;
    TCreationObserver* mObserver = nullptr;
    TMovieHost* mMovie = nullptr;
    bool mUseStringTable = false;
    TWindowManager* mManager = nullptr;
};

} // namespace TS50
