/*
 * Builds effect sprites, gives each effect's Lua state a "CreateFx" function bound to its sprite,
 * and hands loaded effects to the animation task. The binding is a weak_ptr placed in Lua full
 * userdata whose "__gc" runs its destructor, so Lua's collector ends it. CreateFxSprite makes the
 * sprite shared first, because both DefineScriptGlobals and AttachAnimTask need weak_from_this to
 * lock. Draw feeds the world position and up vector to the emitter values and sets the drawn flag
 * the task waits for.
 */
#include "game/framework/TFxSprite.h"

#include "core/platform/Log.h"
#include "core/script/TLuaTable.h"
#include "core/script/TScript.h"
#include "core/sprites/TSpriteTransform.h"
#include "core/sprites/particles/TParticleStack.h"
#include "game/framework/TFxSpriteAnimTask.h"

#include <lua.hpp>
#include <new>

namespace TS50
{
namespace
{

// luaL_newmetatable creates this metatable only once per Lua state; later calls find it and skip
// setting "__gc" again.
const char* const kBindingMeta = "TFxSprite.binding";

using TWeakFx = std::weak_ptr<TFxSprite>;

// Lua frees the userdata block without running C++ destructors, so this ends the weak_ptr that
// DefineScriptGlobals placement-new'd into it.
int CollectBinding(lua_State* L)
{
    static_cast<TWeakFx*>(lua_touserdata(L, 1))->~TWeakFx();
    return 0;
}

// CreateFx{x=, y=, layer=, spec=}: a child effect of the sprite the function is bound to.
// The binding is weak, so a call after that sprite has gone (or while a shared Lua state
// still holds an older effect's function) does nothing rather than touch freed memory.
int LuaCreateFx(lua_State* L)
{
    // Upvalue 1 is the binding userdata that lua_pushcclosure captured in DefineScriptGlobals.
    const auto* binding = static_cast<TWeakFx*>(lua_touserdata(L, lua_upvalueindex(1)));
    const TFxSpritePtr parent = binding ? binding->lock() : nullptr;
    if (!parent || !lua_istable(L, 1))
        return 0;
    lua_pushvalue(L, 1);
    const TLuaTable table(L);
    const float x = float(table.GetNumber("x", 0.0));
    const float y = float(table.GetNumber("y", 0.0));
    const int layer = int(table.GetNumber("layer", 0.0));
    TString spec = table.GetString("spec", TString());
    // A relative spec resolves against the parent's folder: a parent folder of "fx" and a spec of
    // "spark.lua" give "fx/spark.lua".
    if (!parent->GetFolder().IsEmpty())
        spec = parent->GetFolder() + "/" + spec;
    // A null task means the shared task; the child is then placed by writing the translation row
    // of its local transform.
    const TFxSpritePtr child = CreateFxSprite(layer, spec, nullptr, TVec2{0.0f, 0.0f});
    child->mLocal.transform.m[2].x = x;
    child->mLocal.transform.m[2].y = y;
    parent->AddChild(child);
    return 0;
}

} // namespace

bool TEmitterValue::Evaluate(TParticleStack&, TParticleContext& context)
{
    // The two components go onto the particle stack, and the push's result is returned.
    const float v[2] = {value.x, value.y};
    return ParticleStackPush(context, v, 2);
}

TClassId TEmitterLocus::ClassId()
{
    // The address of each class's own ClassId function serves as its id, so distinct classes get
    // distinct ids without a registry.
    return reinterpret_cast<TClassId>(&TEmitterLocus::ClassId);
}

TClassId TEmitterUp::ClassId()
{
    return reinterpret_cast<TClassId>(&TEmitterUp::ClassId);
}

TClassId TFxSprite::ClassId()
{
    return reinterpret_cast<TClassId>(&TFxSprite::ClassId);
}

TFxSprite::TFxSprite(int layer) : TSprite(layer) {}

TFxSprite::~TFxSprite() = default;

void TFxSprite::Draw(const TDrawSpec& parent, int depth)
{
    if (!mVisible)
        return;
    TDrawSpec world;
    ComposeSpriteTransform(mLocal, world, parent);
    // Row 2 of the world transform is the translation and row 1 the up axis, with its y negated
    // for the effect.
    mLocus.value = TVec2{world.transform.m[2].x, world.transform.m[2].y};
    mUp.value = TVec2{world.transform.m[1].x, -world.transform.m[1].y};
    // The task only steps drawn effects, so an effect does not advance before it has a real
    // position.
    mDrawn = true;
    // The flag splits the children into the pass before the particles and the pass after them.
    DrawChildren(world, depth, true);
    DrawSelf(world);
    mSystem.Render(mParticleOffset);
    DrawChildren(world, depth, false);
}

void TFxSprite::DefineScriptGlobals()
{
    TScript* script = mSystem.GetScript();
    lua_State* L = script ? script->GetLuaState() : nullptr;
    if (!L)
        return;
    // This lock fails unless a shared_ptr owns the sprite, for example during construction; then
    // no globals are defined.
    const std::shared_ptr<TSprite> self = weak_from_this().lock();
    if (!self)
        return;
    void* block = lua_newuserdata(L, sizeof(TWeakFx));
    new (block) TWeakFx(std::static_pointer_cast<TFxSprite>(self));
    if (luaL_newmetatable(L, kBindingMeta))
    {
        lua_pushcfunction(L, CollectBinding);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, LuaCreateFx, 1);
    // In a shared Lua state, each call replaces the previous "CreateFx", so the most recently
    // bound sprite answers.
    lua_setglobal(L, "CreateFx");
    // Unlike CreateFx, this is a raw address with no weak reference behind it.
    lua_pushlightuserdata(L, this);
    lua_setglobal(L, "gParent");
}

bool TFxSprite::AttachAnimTask(TFxSpriteAnimTask* task, TFxSprite* sprite, TString spec,
                               bool restart)
{
    if (!sprite)
        return false;
    if (restart)
    {
        // Clearing the flag holds the restarted effect still in the task until the sprite is drawn
        // again.
        sprite->mDrawn = false;
        sprite->mSystem.Init();
        // Init gives the effect a fresh Lua state: without this its scripts lose CreateFx.
        sprite->DefineScriptGlobals();
    }
    // An empty spec only restarts, if asked, and reports success.
    if (spec.IsEmpty())
        return true;
    // The emitter values are registered before Load, so the effect being loaded can find them.
    sprite->mSystem.RegisterFunction("dLocus", &sprite->mLocus);
    sprite->mSystem.RegisterFunction("dUp", &sprite->mUp);
    if (!sprite->mSystem.Load(spec))
        return false;
    // The spec is kept only after a successful load.
    sprite->mSpec = spec;
    if (!task)
    {
        task = TFxSpriteAnimTask::Instance();
        if (task)
            task->SetInterval(TFxSpriteAnimTask::kIntervalMs, 1);
    }
    const std::shared_ptr<TSprite> self = sprite->weak_from_this().lock();
    // The task holds sprites weakly and so needs a shared owner; without a task or an owner, the
    // effect is never stepped.
    if (task && self)
        task->Register(std::static_pointer_cast<TFxSprite>(self));
    else
        DebugLog(TString::Format("TFxSprite: %s runs without an animation task", spec.CStr()));
    return true;
}

TFxSpritePtr CreateFxSprite(int layer, TString spec, TFxSpriteAnimTask* task, TVec2 locus)
{
    auto sprite = std::make_shared<TFxSprite>(layer);
    sprite->mLocus.value = locus;
    sprite->DefineScriptGlobals();
    // The first '/' is found by byte, and the folder is the text before it, or the whole spec when
    // there is none: "fx/fire.lua" gives "fx", while "fire.lua" stays "fire.lua".
    const std::string text(spec.CStr(), size_t(spec.ByteLength()));
    const size_t slash = text.find('/');
    sprite->mFolder = slash == std::string::npos ? spec : TString(text.data(), int(slash));
    if (!spec.IsEmpty())
        TFxSprite::AttachAnimTask(task, sprite.get(), spec, false);
    return sprite;
}

} // namespace TS50
