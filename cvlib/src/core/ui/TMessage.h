#pragma once

// Window messages: small heap objects with a kind, a name and an optional target window.
// Engine code posts them to the window manager, which delivers them up the window tree and
// finally to the window script; Lua receives them as message userdata and posts its own.
//
// Ownership: the poster until TWindowManager::PostMessage, then the manager's queue, then the
// window that handles it (the manager deletes it) or the window script; a message pushed to
// Lua belongs to its userdata, whose collector deletes it.

#include "core/platform/ClassId.h"
#include "core/platform/TString.h"
#include "core/script/TLuaTable.h"

#include <cstdint>

struct lua_State;

namespace TS50
{

class TWindow;

enum TMessageKind : int32_t
{
    kGeneric = 0,
    kCloseWindow = 1,
    kDefaultAction = 2,
    kButtonPress = 3,
    kPressAnyKey = 4,
    kQuitNow = 5,
    kModalClosed = 6,
    kTextEditChanged = 7,
    kCommandOnly = 8,
    kSliderValChanged = 9,
    kSliderMouseUp = 10,
    kSliderPageUp = 11,
    kSliderPageDown = 12,
    kLowMemoryWarning = 13,
};

// The registry key of the message userdata's metatable.
constexpr const char* kMessageMetatableKey = "cvMessageMetatable";

class TMessage
{
public:
    // A generic message with no name and no target.
    static TMessage* Create();
    static TClassId ClassId();

    TMessage(int32_t kind_, TString name_, TWindow* target_)
        : kind(kind_), name(std::move(name_)), target(target_)
    {
    }
    virtual ~TMessage() = default;
    TMessage(const TMessage&) = delete;
    TMessage& operator=(const TMessage&) = delete;

    virtual const char* GetClassName() const { return "TMessage"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual bool IsA(TClassId id) const { return id == ClassId(); }

    int32_t kind;
    // Sender, window name or id text, depending on the kind.
    TString name;
    // Where delivery starts; null = the focus window or the top modal window.
    TWindow* target;
};

// Pushes new message userdata holding the message; Lua owns the message from then on.
void PushMessageUserdata(lua_State* L, TMessage* message);
// The message held by the message userdata at index; null for nil or any other value.
TMessage* ToMessageUserdata(lua_State* L, int index);

// Keeps a Lua value alive in the registry for as long as the engine holds it.
class TLuaMessage : public TLuaObjectWrapper
{
public:
    explicit TLuaMessage(lua_State* state) : TLuaObjectWrapper(state) {}
};

// A message made in Lua travelling through the engine's queue: it carries copies of the Lua
// message's kind, name and target, and keeps the userdata itself so that Lua gets back the
// very object it posted.
class TLuaMessageWrapper : public TMessage
{
public:
    static TClassId ClassId();

    // Takes (pops) the message userdata on top of L's stack.
    explicit TLuaMessageWrapper(lua_State* L);

    const char* GetClassName() const override { return "TLuaMessageWrapper"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || id == TMessage::ClassId();
    }

    // The message the Lua value holds (null when it holds none).
    TMessage* GetMessage() const;
    // Pushes the kept userdata.
    void PushUserdata() const { mLua.Push(); }
    void PushUserdataOn(lua_State* L) const { mLua.PushOn(L); }

private:
    TLuaMessage mLua;
};

// The message to hand to windows and hooks: the Lua message for a wrapper, else the message.
TMessage* UnwrapMessage(TMessage* message);

} // namespace TS50
