#pragma once

// The window manager's Lua script: it holds the window types that descriptions build, the
// stack of windows being filled from Lua, and the message metatable; it takes the window
// messages that no window handled and queues them for the Lua message loop.
//
// The Lua half of the window system (the built-in script with its message loop, the window
// functions offered to Lua, building windows from descriptions) builds on this class.

#include "core/platform/TString.h"
#include "core/script/TScript.h"
#include "core/ui/TWindow.h"

#include <map>
#include <vector>

namespace TS50
{

class TLuaFunction;
class TMessage;
class TWindowManager;

class TWindowScript : public TScript
{
public:
    // Without a state the script opens its own.
    explicit TWindowScript(lua_State* L = nullptr);
    ~TWindowScript() override;

    // Stores the factory for descriptions of that type.
    void RegisterWindowType(const TString& name, TWindowFactory factory);
    TWindowFactory FindWindowType(const TString& name) const;

    // The top of the creation stack is the parent of the next window made from Lua.
    void PushCreationParent(TWindow* window);
    // Empties the stack and pushes the window (none for null).
    void ResetCreationStack(TWindow* window);
    TWindow* GetCreationParent() const;

    // Takes the message (null = a command-only message) and the optional command: they go to
    // the end of the Lua tables gMessageQueue and gCommandQueue. The command is not owned.
    bool DeliverMessage(TMessage* message, TLuaFunction* command);

    // Window labels are string-table labels unless they begin with "#". Returns the previous.
    bool SetUseStringTable(bool use);
    bool GetUseStringTable() const { return mUseStringTable; }

    // No movie host is ever opened here, so there is nothing to close.
    void CloseMovie() {}

    // The manager that attached the script; each forgets the other when it goes.
    void SetManager(TWindowManager* manager) { mManager = manager; }
    TWindowManager* GetManager() const { return mManager; }

private:
    // Pushes the message as Lua sees it; the message belongs to Lua from then on.
    void PushMessage(lua_State* L, TMessage* message);

    std::vector<TWindow*> mCreationStack;
    std::map<TString, TWindowFactory> mWindowTypes;
    bool mUseStringTable = false;
    TWindowManager* mManager = nullptr;
};

} // namespace TS50
