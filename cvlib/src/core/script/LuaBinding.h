#pragma once

// Offers engine functions to Lua as C closures. Each closure has exactly one upvalue, a full
// userdata holding the target: an object pointer with a member-function pointer, or a plain
// function pointer. The closure's C function is picked by the signature: it converts the Lua
// arguments from stack index 1 on to the engine types, calls the target and pushes its result.
//
// Conversions (TLuaValue): int from a number truncated toward zero (NaN and out-of-range values
// are clamped, so no script value makes the cast undefined); unsigned pushed as its unsigned
// value; float; bool; TString (nil gives the empty string); TLuaTable* as a new wrapper that
// the script deletes at its next run. A function taking only lua_State* does its own stack
// work and returns its result count.

#include "core/platform/TString.h"
#include "core/script/TLuaTable.h"

#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace TS50
{

template <typename T> struct TLuaValue;

template <> struct TLuaValue<int>
{
    static int Get(lua_State* L, int index)
    {
        const double value = lua_tonumber(L, index);
        if (std::isnan(value))
            return 0;
        if (value >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (value <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(value);
    }
    static void Push(lua_State* L, int value) { lua_pushnumber(L, value); }
};

template <> struct TLuaValue<unsigned>
{
    static void Push(lua_State* L, unsigned value) { lua_pushnumber(L, double(value)); }
};

template <> struct TLuaValue<float>
{
    static float Get(lua_State* L, int index) { return float(lua_tonumber(L, index)); }
    static void Push(lua_State* L, float value) { lua_pushnumber(L, value); }
};

template <> struct TLuaValue<double>
{
    static double Get(lua_State* L, int index) { return lua_tonumber(L, index); }
    static void Push(lua_State* L, double value) { lua_pushnumber(L, value); }
};

template <> struct TLuaValue<bool>
{
    static bool Get(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
    static void Push(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
};

template <> struct TLuaValue<TString>
{
    static TString Get(lua_State* L, int index)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return text ? TString(text, int(length)) : TString();
    }
    static void Push(lua_State* L, const TString& value)
    {
        lua_pushlstring(L, value.CStr(), size_t(value.ByteLength()));
    }
};

template <> struct TLuaValue<TLuaTable*>
{
    static TLuaTable* Get(lua_State* L, int index)
    {
        lua_pushvalue(L, index);
        auto* table = new TLuaTable(L);
        table->DeleteLater();
        return table;
    }
};

namespace luabinding
{

// The closure's upvalue: the target, copied bytewise into a full userdata (function and
// member-function pointers are trivially copyable).
template <typename T> void PushTarget(lua_State* L, const T& target)
{
    static_assert(std::is_trivially_copyable_v<T>);
    void* slot = lua_newuserdata(L, sizeof(T));
    std::memcpy(slot, &target, sizeof(T));
}

template <typename T> const T* ReadTarget(lua_State* L)
{
    return static_cast<const T*>(lua_touserdata(L, lua_upvalueindex(1)));
}

template <typename R, typename... A, typename F, size_t... I>
int CallAndPush(lua_State* L, F&& call, std::index_sequence<I...>)
{
    // Braced initialisation reads the arguments in order.
    std::tuple<std::decay_t<A>...> args{TLuaValue<std::decay_t<A>>::Get(L, int(I) + 1)...};
    (void)L;
    (void)args;
    if constexpr (std::is_void_v<R>)
    {
        call(std::get<I>(args)...);
        return 0;
    }
    else
    {
        TLuaValue<std::decay_t<R>>::Push(L, call(std::get<I>(args)...));
        return 1;
    }
}

template <typename R, typename... A> struct TFunctionTarget
{
    R (*function)(A...);

    static int Call(lua_State* L)
    {
        const TFunctionTarget* target = ReadTarget<TFunctionTarget>(L);
        if (!target || !target->function)
            return 0;
        return CallAndPush<R, A...>(L, target->function, std::index_sequence_for<A...>());
    }
};

template <typename C, typename R, typename... A> struct TMemberTarget
{
    C* object;
    R (C::*member)(A...);

    static int Call(lua_State* L)
    {
        const TMemberTarget* target = ReadTarget<TMemberTarget>(L);
        if (!target || !target->object)
            return 0;
        C* object = target->object;
        auto member = target->member;
        return CallAndPush<R, A...>(
            L, [object, member](A... args) -> R { return (object->*member)(args...); },
            std::index_sequence_for<A...>());
    }
};

template <typename C> struct TRawMemberTarget
{
    C* object;
    int (C::*member)(lua_State*);

    static int Call(lua_State* L)
    {
        const TRawMemberTarget* target = ReadTarget<TRawMemberTarget>(L);
        return target && target->object ? (target->object->*(target->member))(L) : 0;
    }
};

} // namespace luabinding

// Pushes the closure of a plain function.
template <typename R, typename... A> void PushLuaFunction(lua_State* L, R (*function)(A...))
{
    using TTarget = luabinding::TFunctionTarget<R, A...>;
    luabinding::PushTarget(L, TTarget{function});
    lua_pushcclosure(L, &TTarget::Call, 1);
}

// Pushes the closure of a member function called on object.
template <typename C, typename R, typename... A>
void PushLuaMember(lua_State* L, C* object, R (C::*member)(A...))
{
    using TTarget = luabinding::TMemberTarget<C, R, A...>;
    luabinding::PushTarget(L, TTarget{object, member});
    lua_pushcclosure(L, &TTarget::Call, 1);
}

// The member does its own stack work and returns its result count.
template <typename C> void PushLuaMember(lua_State* L, C* object, int (C::*member)(lua_State*))
{
    using TTarget = luabinding::TRawMemberTarget<C>;
    luabinding::PushTarget(L, TTarget{object, member});
    lua_pushcclosure(L, &TTarget::Call, 1);
}

// The same closures stored as globals.
template <typename R, typename... A>
void SetLuaFunction(lua_State* L, const char* name, R (*function)(A...))
{
    PushLuaFunction(L, function);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

template <typename C, typename M>
void SetLuaMember(lua_State* L, const char* name, C* object, M member)
{
    PushLuaMember(L, object, member);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

} // namespace TS50
