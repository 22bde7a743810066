/*
 * Runs one particle effect. The constructor and Init set up a Lua state: the system's own, or one
 * shared by all systems when the "lpsonescript" setting is on. Load runs the effect script, and
 * each Update calls the script's Update and then runs the compiled anim program over every live
 * particle. CreateParticles takes free slots, fills them with the renderer's defaults and runs the
 * init program on them, and Render hands the live collection to the renderer. Module globals hold
 * the random generator that lives while any system does, the shared state with its user count, and
 * the system now calling into that state, which TCallScope sets around each call into Lua.
 */
#include "core/sprites/particles/TLuaParticleSystem.h"

#include "core/files/FileSystem.h"
#include "core/files/TAssetManager.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TRandom.h"
#include "core/script/TScript.h"
#include "core/script/TScriptCode.h"
#include "core/sprites/particles/ParticleScriptFunctions.h"
#include "core/sprites/particles/T2dParticleRenderer.h"
#include "core/sprites/particles/TFailure.h"
#include "core/sprites/particles/TParticleCollection.h"
#include "core/sprites/particles/TParticleDrawTarget.h"
#include "core/sprites/particles/TParticleRenderer.h"

#include <lua.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>

namespace TS50
{

extern const char kParticleLibraryScript[];
extern const unsigned kParticleLibraryScriptSize;

namespace
{

std::unique_ptr<TRandom> gParticleRandom;
// Counts constructed systems still alive: the first creates the random generator and the last
// destroys it.
int gLiveParticleSystems = 0;
TScript* gSharedParticleScript = nullptr;
// Systems attached to the shared state; the last one to be destroyed deletes the state.
int gSharedParticleScriptUsers = 0;
// Hands each sharing system a distinct index, which names its Update copy as "Update<index>".
// Indices are never handed out again.
unsigned gNextParticleSystemIndex = 0;
// The system calling into the shared state: every engine function of that state acts on it.
TLuaParticleSystem* gSharedParticleCaller = nullptr;

void SeedParticleRandom(TRandom& random)
{
    // A fresh 128-bit seed, as a new GUID would give.
    std::random_device device;
    // Four 32-bit draws from std::random_device make up the 128-bit seed.
    const uint32_t words[4] = {device(), device(), device(), device()};
    random.SeedArray(words, 4);
}

} // namespace

TRandom& ParticleRandom()
{
    // Made lazily, so ParticleUniform works even before any system has been constructed.
    if (!gParticleRandom)
    {
        gParticleRandom = std::make_unique<TRandom>();
        SeedParticleRandom(*gParticleRandom);
    }
    return *gParticleRandom;
}

float ParticleUniform()
{
    // Divides the 32-bit draw by 2^32, so the double quotient lies in [0, 1). For example, a draw
    // of 2147483648 gives 0.5.
    return float(double(ParticleRandom().NextUInt32()) / 4294967296.0);
}

// Points the shared state's engine functions at a system for the length of one call into
// Lua, and back at the previous caller afterwards (a script may make another system).
class TLuaParticleSystem::TCallScope
{
public:
    // Saves the previous caller so nested scopes unwind in order. A system with its own state
    // leaves the global alone, because its engine functions are bound to mSelf.
    explicit TCallScope(TLuaParticleSystem* system)
        : mShared(system->mSharesScript), mPrevious(gSharedParticleCaller)
    {
        if (mShared)
            gSharedParticleCaller = system;
    }
    ~TCallScope()
    {
        if (mShared)
            gSharedParticleCaller = mPrevious;
    }
    TCallScope(const TCallScope&) = delete;
    TCallScope& operator=(const TCallScope&) = delete;

private:
    bool mShared;
    TLuaParticleSystem* mPrevious;
};

TLuaParticleSystem::TLuaParticleSystem(TParticleRenderer* renderer)
{
    // The system deletes only a renderer it created itself; a renderer passed in stays the
    // caller's.
    if (!renderer)
    {
        renderer = new T2dParticleRenderer();
        mOwnsRenderer = true;
    }
    mRenderer = renderer;
    mCollection = new TParticleCollection();
    // Only the first live system creates the generator. Later systems reuse it until the count
    // falls back to zero.
    if (gLiveParticleSystems++ == 0)
        ParticleRandom();
    mSharesScript = GetSettingBool("lpsonescript");
    // Engine functions read the system through this pointer-to-pointer. For a private state it
    // points at mSelf, which is always this. For the shared state it points at the global caller,
    // which TCallScope sets around each call into Lua.
    mBinding = mSharesScript ? &gSharedParticleCaller : &mSelf;
    // Only sharing systems need an index, because with a private state the global is simply called
    // Update.
    if (mSharesScript)
        mIndex = gNextParticleSystemIndex++;
    Init();
}

TLuaParticleSystem::~TLuaParticleSystem()
{
    // Balances the increment in the constructor, so the generator goes away with the last system.
    if (--gLiveParticleSystems == 0)
        gParticleRandom.reset();
    if (mSharesScript && mScript)
    {
        // Clears the caller pointer so the shared state's engine functions cannot reach a
        // destroyed system.
        if (gSharedParticleCaller == this)
            gSharedParticleCaller = nullptr;
        if (--gSharedParticleScriptUsers == 0)
        {
            delete gSharedParticleScript;
            gSharedParticleScript = nullptr;
        }
        else
        {
            // Other users still need the shared state, so only this system's Update copy is
            // dropped, and a full collection frees what it referenced.
            lua_State* L = mScript->GetLuaState();
            lua_pushnil(L);
            lua_setglobal(L, TString::Format("Update%u", mIndex).CStr());
            lua_gc(L, LUA_GCCOLLECT, 0);
        }
    }
    else
        delete mScript;
    mScript = nullptr;
    delete mCollection;
    delete[] mPool;
    if (mOwnsRenderer)
        delete mRenderer;
}

void TLuaParticleSystem::Init()
{
    // Init runs Lua chunks (factory wrappers, the library, the init string), which must see this
    // system as the caller.
    TCallScope scope(this);
    mPending.clear();
    mPendingSlots = 0;
    mInitProgram.clear();
    mAnimProgram.clear();
    // Bumping the generation makes both batch programs lower again, even if a later program
    // happens to match the old one in size.
    ++mProgramGeneration;
    mMemberSizes.clear();
    mRegisteredFunctions.clear();
    mCollection->Clear();
    // The pool goes with the collection that pointed into it. SetNumParticles must run again
    // before particles can exist.
    delete[] std::exchange(mPool, nullptr);
    mSizePoolUsed = 0;

    // A fresh state is needed for a private state and for the first sharing system. Later sharing
    // systems attach to the existing one. On a second Init, a sharing system that already holds
    // the state keeps it without counting itself again.
    const bool newScript = !mSharesScript || !gSharedParticleScript;
    if (newScript)
        SetUpScript();
    else if (!mScript)
    {
        mScript = gSharedParticleScript;
        ++gSharedParticleScriptUsers;
    }

    RegisterFactories();
    BindEngineFunctions();
    // The library defines CompileParameters and the other Lua helpers. A shared state already
    // holds them from the system that created it.
    if (newScript)
        RunChunk(kParticleLibraryScript, kParticleLibraryScriptSize, "=particles.lua");
    // Member allocation restarts at float 0, so the members the renderer's init string allocates
    // come first in every particle. Those are the floats that CreateParticles fills from
    // GetDefaults.
    mParticleFloats = 0;
    const TString init = mRenderer->GetInitScript();
    RunChunk(init.CStr(), size_t(init.ByteLength()),
             "=TLuaParticleSystem ParticleRenderer init string");
}

void TLuaParticleSystem::SetUpScript()
{
    // A sharing system must not delete the state here, because other systems may still use it.
    if (!mSharesScript)
        delete mScript;
    mScript = new TScript();
    lua_State* L = mScript->GetLuaState();
    // Opens only the math library, by calling its loader with the library's name as the argument.
    lua_pushcfunction(L, luaopen_math);
    lua_pushstring(L, LUA_MATHLIBNAME);
    lua_call(L, 1, 0);
    lua_newtable(L);
    lua_setglobal(L, "ParticleMemberMT");
    BindRandomFunctions(L);
    if (mSharesScript)
    {
        // The creating system is the state's first user.
        gSharedParticleScript = mScript;
        ++gSharedParticleScriptUsers;
    }
}

void TLuaParticleSystem::BindEngineFunctions()
{
    BindParticleSystemFunctions(mScript->GetLuaState(), mBinding);
}

bool TLuaParticleSystem::RunChunk(const char* code, size_t size, const char* name)
{
    lua_State* L = mScript->GetLuaState();
    // Both the success and the failure path restore this stack top, so a failed chunk leaves no
    // error value behind. A run failure only shows as a false result.
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, code, size, name) != 0)
    {
        const char* text = lua_tostring(L, -1);
        DebugLog(TString::Format("Lua error: %s", text ? text : "(no message)"));
        lua_settop(L, top);
        return false;
    }
    const int status = mScript->RunFunction(0, 0);
    lua_settop(L, top);
    return status == 0;
}

// An effect whose script stopped with an error is only half set up: its caller must not show it.
bool TLuaParticleSystem::RefuseFailedEffect()
{
    DebugLog(TString::Format("TLuaParticleSystem: effect %s failed to run", mSourceName.CStr()));
    return false;
}

bool TLuaParticleSystem::Load(TString spec)
{
    TCallScope scope(this);
    mCreateAccumulator = 0.0f;
    const std::string text(spec.CStr(), size_t(spec.ByteLength()));
    // Any spec containing ".lua" anywhere is taken as a file path. Everything else is run as
    // source text.
    if (text.find(".lua") == std::string::npos)
    {
        mFolder = TString();
        mSourceName = "(effect text)";
        if (!RunChunk(text.data(), text.size(), "=(effect text)"))
            return RefuseFailedEffect();
    }
    else
    {
        if (!FileExists(spec))
        {
            DebugLog(TString::Format("TLuaParticleSystem: no effect file %s", spec.CStr()));
            return false;
        }
        // The folder keeps its trailing slash. For example, "fx/fire/smoke.lua" gives the folder
        // "fx/fire/" and the search path "fx/fire/?;fx/?".
        const size_t slash = text.rfind('/');
        mFolder = slash == std::string::npos ? TString() : TString(text.data(), int(slash + 1));
        mSourceName = spec;
        const TString searchPath = mFolder + "?;fx/?";
        mScript->SetSearchPath(searchPath);
        TString error;
        // The chunk keeps its lines: compile and run-time reports name the effect's line.
        mCode = TScriptCode::LoadWithLines(spec, &error);
        if (!mCode)
        {
            DebugLog(TString::Format("TLuaParticleSystem: cannot load %s: %s", spec.CStr(),
                                     error.CStr()));
            return false;
        }
        // The "@" prefix makes Lua treat the chunk name as a file name in its messages. The "="
        // used for text effects gives the name as it stands.
        const TString chunkName = TString("@") + spec;
        if (!RunChunk(mCode->GetCode().CStr(), size_t(mCode->GetSize()), chunkName.CStr()))
            return RefuseFailedEffect();
    }
    if (mSharesScript)
    {
        // The next effect replaces Update: this one stays reachable under its index.
        lua_State* L = mScript->GetLuaState();
        lua_getglobal(L, "Update");
        lua_setglobal(L, TString::Format("Update%u", mIndex).CStr());
    }
    // Only a successful load clears the done flag.
    mDone = false;
    return true;
}

bool TLuaParticleSystem::CallUpdate(int ms)
{
    lua_State* L = mScript->GetLuaState();
    const int top = lua_gettop(L);
    // A sharing system calls its own copy, for example "Update3" for index 3. The plain global
    // "Update" belongs to whichever effect loaded last.
    const TString name = mSharesScript ? TString::Format("Update%u", mIndex) : TString("Update");
    lua_getglobal(L, name.CStr());
    // An effect without an Update function is simply skipped; this is not reported.
    if (!lua_isfunction(L, -1))
    {
        lua_settop(L, top);
        return false;
    }
    // The script receives seconds: 16 ms is passed as 0.016.
    lua_pushnumber(L, double(ms) / 1000.0);
    const int status = mScript->RunFunction(1, 0);
    lua_settop(L, top);
    return status == 0;
}

void TLuaParticleSystem::Update(int ms)
{
    // A negative step counts as zero, so neither the script nor the anim program sees time running
    // backwards.
    ms = std::max(ms, 0);
    {
        TCallScope scope(this);
        CallUpdate(ms);
    }
    RunAnimProgram(ms);
}

void TLuaParticleSystem::Render(const TVec3& offset)
{
    if (mCollection->GetCount() > 0)
        mRenderer->Render(offset, mAlphaFactor, *mCollection, mCollection->GetCapacity());
}

int TLuaParticleSystem::RegisterFunction(TString name, TParticleFunction* fn)
{
    mRegisteredFunctions.push_back(fn);
    fn->name = name;
    // Bases count down from -1 as functions are registered: the first gets -1 and the third gets
    // -3. This keeps them apart from member bases, which are 0 or more.
    const int base = -int(mRegisteredFunctions.size());
    // The Lua global is a member value carrying the base and the function's result size with no
    // arguments.
    PushParticleMember(mScript->GetLuaState(), base, fn->GetResultSize(0, nullptr));
    lua_setglobal(mScript->GetLuaState(), name.CStr());
    return base;
}

TParticleFunction* TLuaParticleSystem::GetRegisteredFunction(int index) const
{
    return index >= 0 && size_t(index) < mRegisteredFunctions.size()
               ? mRegisteredFunctions[size_t(index)]
               : nullptr;
}

int TLuaParticleSystem::Allocate(int n)
{
    // A member must be 1 to 255 floats and fit in the space still free. For example, with 250
    // floats used, Allocate(6) returns -1 and Allocate(5) returns 250.
    if (n < 1 || n > kMaxParticleFloats - mParticleFloats)
        return -1;
    const int base = mParticleFloats;
    mParticleFloats += n;
    // n is at most 255 here, so the size fits in a byte.
    mMemberSizes.push_back(uint8_t(n));
    return base;
}

void TLuaParticleSystem::SetNumParticles(int n)
{
    // Requests are clamped to the range 0 to kMaxParticles; a negative count gives an empty store.
    if (n > kMaxParticles)
    {
        DebugLog(TString::Format("TLuaParticleSystem: %d particles asked for, %d kept", n,
                                 kMaxParticles));
        n = kMaxParticles;
    }
    n = std::max(n, 0);
    // The collection is cleared before the pool it points into is freed.
    mCollection->Clear();
    delete[] mPool;
    // The store is zeroed. Its block size is fixed at the members allocated so far, and the extra
    // float keeps the array at least one float long when n or the member count is zero.
    mPool = new float[size_t(n) * size_t(mParticleFloats) + 1]();
    mCollection->Resize(n, mParticleFloats, mPool);
}

void TLuaParticleSystem::SetUpStacks(TParticleStack& members, TParticleContext& context,
                                     TParticleStack& values, unsigned stepTime)
{
    members.sizes = mMemberSizes.data();
    // At most kParticleStackSlots members can be addressed. Further members get no offset entry.
    members.count = int(std::min(mMemberSizes.size(), size_t(kParticleStackSlots)));
    members.capacity = members.count;
    // Each offset is the previous offset plus the previous member's size. For example, sizes 2, 2,
    // 1 give offsets[1..3] = 2, 4, 5 past offsets[0].
    for (int k = 0; k < members.count; ++k)
        members.offsets[k + 1] = members.offsets[k] + members.sizes[k];
    // Members allocated after the store was sized do not fit its blocks.
    members.floats = mCollection->GetFloatsPerParticle();
    members.stepTime = stepTime;
    context.system = this;
    context.stack = &values;
    context.capacity = kParticleStackSlots;
}

void TLuaParticleSystem::RunProgram(const std::vector<TParticleOp>& program, float* block,
                                    TParticleStack& members, TParticleContext& context) const
{
    members.data = block;
    // A statement may clear the alive flag. RunAnimProgram then removes the particle, while the
    // init path ignores the flag.
    members.alive = true;
    context.depth = 0;
    context.top = 0;
    for (const TParticleOp& op : program)
    {
        // The first statement whose arguments cannot be popped or whose evaluation fails ends the
        // program for this particle, and the remaining statements do not run.
        if (!ParticleContextPopArgs(context, op.argCount) || !op.fn->Evaluate(members, context))
            return;
        // Each statement's result becomes the next base of the stack.
        context.top = context.depth;
    }
}

bool TLuaParticleSystem::Batched(TParticleBatchProgram& batch,
                                 const std::vector<TParticleOp>& program)
{
    // Batching needs the switch on and a successful Prepare. The generation and block size let
    // Prepare lower the program again after it or the store changes.
    return mBatched &&
           batch.Prepare(program, mProgramGeneration, mCollection->GetFloatsPerParticle());
}

void TLuaParticleSystem::RunAnimProgram(int ms)
{
    if (mCollection->GetCount() == 0)
        return;
    TParticleValueStack values;
    TParticleStack members;
    TParticleContext context;
    SetUpStacks(members, context, values.stack, unsigned(ms));
    if (Batched(mAnimBatch, mAnimProgram))
    {
        constexpr int kBatch = TParticleBatchProgram::kBatch;
        int particles[kBatch];
        float* blocks[kBatch];
        // The next particle is read before the batch runs, so removing expired particles does not
        // disturb the walk.
        for (int particle = mCollection->First(); particle != TParticleCollection::kEnd;)
        {
            int count = 0;
            for (; particle != TParticleCollection::kEnd && count < kBatch; ++count)
            {
                particles[count] = particle;
                blocks[count] = mCollection->Block(particle);
                // The batch reads every block as soon as it is gathered.
                __builtin_prefetch(blocks[count]);
                particle = mCollection->Next(particle);
            }
            // Run returns a bit per gathered particle that expired. Each round removes the lowest
            // set bit's particle and clears that bit. For example, a mask of 0b1010 removes
            // particles[1] and then particles[3].
            for (uint64_t expired = mAnimBatch.Run(blocks, count, members, context); expired != 0;
                 expired &= expired - 1)
                mCollection->Remove(particles[std::countr_zero(expired)]);
        }
        return;
    }
    for (int particle = mCollection->First(); particle != TParticleCollection::kEnd;)
    {
        // Next is taken before the program runs, because Remove may unlink the particle.
        const int next = mCollection->Next(particle);
        RunProgram(mAnimProgram, mCollection->Block(particle), members, context);
        if (!members.alive)
            mCollection->Remove(particle);
        particle = next;
    }
}

void TLuaParticleSystem::CreateParticles(float n)
{
    // A store that was never sized, or a NaN or infinite count, creates nothing and leaves what is
    // owed untouched.
    if (mCollection->GetCapacity() == 0 || !std::isfinite(n))
        return;
    // Whole particles are created while the count owed is above zero, so the count can go
    // negative. For example, 2.5 creates three particles and leaves -0.5; a second call with 2.5
    // then creates two particles and leaves 0.
    mCreateAccumulator += n;
    TParticleValueStack values;
    TParticleStack members;
    TParticleContext context;
    SetUpStacks(members, context, values.stack, 0);
    const bool batched = Batched(mInitBatch, mInitProgram);
    const int floats = mCollection->GetFloatsPerParticle();
    // Only as many defaults as a particle has floats are copied, so a store sized before the
    // renderer's members existed is not overrun.
    const int defaults = std::min(mRenderer->GetDefaultCount(), floats);
    constexpr int kBatch = TParticleBatchProgram::kBatch;
    int particles[kBatch];
    float* blocks[kBatch];
    while (mCreateAccumulator > 0.0f)
    {
        // New particles join the live list only after their init program ran, as one by one.
        int count = 0;
        // A batch holds up to kBatch particles, or a single particle when batching is off.
        while (mCreateAccumulator > 0.0f && count < (batched ? kBatch : 1))
        {
            mCreateAccumulator -= 1.0f;
            const int particle = mCollection->TakeFree();
            if (particle == TParticleCollection::kEnd)
            {
                // When no slot is free, the rest of the count is dropped rather than owed to the
                // next call.
                mCreateAccumulator = 0.0f;
                break;
            }
            float* block = mCollection->Block(particle);
            // The block is cleared first, so members past the renderer's defaults start at zero.
            std::fill(block, block + floats, 0.0f);
            if (defaults > 0)
                std::memcpy(block, mRenderer->GetDefaults(), size_t(defaults) * sizeof(float));
            particles[count] = particle;
            blocks[count++] = block;
        }
        if (count == 0)
            break;
        if (batched)
            mInitBatch.Run(blocks, count, members, context);
        else
            RunProgram(mInitProgram, blocks[0], members, context);
        for (int i = 0; i < count; ++i)
            mCollection->AddLive(particles[i]);
    }
}

void TLuaParticleSystem::SetTextureByName(const TString& name)
{
    TAssetManager* manager = TAssetManager::Instance();
    const TParticleTextureOfAsset textureOf = GetParticleTextureOfAsset();
    if (!manager || !textureOf)
        return;
    // An asset counts as usable when it exists and has not failed to load; a pending asset still
    // counts.
    auto usable = [](const std::shared_ptr<TAsset>& asset)
    { return asset && asset->GetLoadState() != TAsset::kFailed; };
    const TString inFolder = mFolder + name;
    // The search tries finding the bare name, then finding it in the effect's folder, then loading
    // the bare name, then loading it in the folder. The first usable asset wins.
    std::shared_ptr<TAsset> asset = manager->FindAsset(name);
    if (!usable(asset))
        asset = manager->FindAsset(inFolder);
    if (!usable(asset))
        asset = manager->LoadAsset(name, true, true);
    if (!usable(asset))
        asset = manager->LoadAsset(inFolder);
    if (!usable(asset))
        return;
    // The texture is changed only when the asset converts to a particle texture.
    if (std::shared_ptr<TParticleTexture> texture = textureOf(asset))
        mRenderer->SetTexture(std::move(texture));
}

void TLuaParticleSystem::SetRendererOption(const TString& name, const float values[4])
{
    mRenderer->SetOption(name, values);
}

} // namespace TS50
