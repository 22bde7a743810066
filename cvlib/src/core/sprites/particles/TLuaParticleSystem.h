#pragma once

// One running particle effect. The effect script runs in a Lua state of the system's own (or
// one shared by every system with the setting "lpsonescript"); it allocates the particles'
// members, compiles how particles start (the init program) and change every step (the anim
// program), and decides when particles are created. The system owns the particle store and
// draws through a particle renderer.
//
// What the sprite that shows an effect needs of it is Update (one step) and Render (at the
// sprite's place); the system knows nothing of sprites.

#include "core/platform/TString.h"
#include "core/platform/TVec.h"
#include "core/sprites/particles/TParticleBatchProgram.h"
#include "core/sprites/particles/TParticleFunction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct lua_State;

namespace TS50
{

class TParticleCollection;
class TParticleRenderer;
class TScript;
class TScriptCode;

class TLuaParticleSystem
{
public:
    // The most particles one system holds; larger requests are cut to it.
    static constexpr int kMaxParticles = 131072;
    // Floats per particle: the members' offsets are bytes.
    static constexpr int kMaxParticleFloats = 255;
    static constexpr int kSizePoolBytes = 1024;
    // The deepest expression a statement may nest; real effects nest a handful.
    static constexpr int kMaxExpressionDepth = 64;

    // A null renderer makes the system create and own a 2D particle renderer.
    explicit TLuaParticleSystem(TParticleRenderer* renderer = nullptr);
    TLuaParticleSystem(const TLuaParticleSystem&) = delete;
    TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;
    virtual ~TLuaParticleSystem();

    // Empties programs, members and particles and sets the Lua state up again.
    void Init();
    // An effect file (a name containing ".lua") or Lua source text.
    virtual bool Load(TString spec);
    // One step of ms milliseconds: the script's Update, then the anim program.
    virtual void Update(int ms);
    void Render(const TVec3& offset);
    bool IsDone() const { return mDone; }

    // Makes fn reachable from scripts as the member name (a negative base); the caller keeps
    // fn alive as long as the system. Returns the base.
    int RegisterFunction(TString name, TParticleFunction* fn);
    TParticleFunction* GetRegisteredFunction(int index) const;

    // Creates n particles (fractions are owed to the next call).
    void CreateParticles(float n);
    void SetNumParticles(int n);
    // A new member of n floats; its base, or -1 when it would not fit in a particle.
    int Allocate(int n);

    // Off: every program runs on the stack machine, particle by particle (for comparing the
    // batch path with it).
    void SetBatchedEvaluation(bool on) { mBatched = on; }

    void SetAlphaFactor(float alpha) { mAlphaFactor = alpha; }
    float GetAlphaFactor() const { return mAlphaFactor; }

    TScript* GetScript() const { return mScript; }
    TParticleRenderer* GetRenderer() const { return mRenderer; }
    const TParticleCollection& GetCollection() const { return *mCollection; }
    int GetParticleFloats() const { return mParticleFloats; }
    const std::vector<TParticleOp>& GetInitProgram() const { return mInitProgram; }
    const std::vector<TParticleOp>& GetAnimProgram() const { return mAnimProgram; }
    const std::vector<TParticleOp>& GetPending() const { return mPending; }
    float GetCreateAccumulator() const { return mCreateAccumulator; }
    unsigned GetIndex() const { return mIndex; }
    TString GetFolder() const { return mFolder; }
    // The effect file, or a stand-in name for effects given as text: the file of reports.
    TString GetSourceName() const { return mSourceName; }

    // Lua-facing operations (the engine functions the effect's state offers).
    int CompileParam(lua_State* L);
    void AccumulateInitStream() { AccumulateStream(mInitProgram); }
    void AccumulateAnimStream() { AccumulateStream(mAnimProgram); }
    void SetDone() { mDone = true; }
    void SetTextureByName(const TString& name);
    void SetRendererOption(const TString& name, const float values[4]);

    // Reports a compile error at the effect script's current line.
    void ReportCompileError(lua_State* L, const TString& message);

private:
    class TCallScope;
    friend class TCallScope;

    void SetUpScript();
    void BindEngineFunctions();
    void RegisterFactories();
    bool RunChunk(const char* code, size_t size, const char* name);
    bool RefuseFailedEffect();
    bool CallUpdate(int ms);
    void AccumulateStream(std::vector<TParticleOp>& program);
    // Runs a program over one particle block.
    void RunProgram(const std::vector<TParticleOp>& program, float* block, TParticleStack& members,
                    TParticleContext& context) const;
    void SetUpStacks(TParticleStack& members, TParticleContext& context, TParticleStack& values,
                     unsigned stepTime);
    void RunAnimProgram(int ms);
    // Whether the program runs in batches (lowering it first when it changed).
    bool Batched(TParticleBatchProgram& batch, const std::vector<TParticleOp>& program);
    std::shared_ptr<TParticleFunction> CreateFunction(lua_State* L, const TString& name);
    bool CompileStatement(lua_State* L, const TString& name, int paramsIndex, uint8_t& size);
    uint8_t PushStatement(std::shared_ptr<TParticleFunction> fn, int argCount,
                          const uint8_t* argSizes);

    bool mOwnsRenderer = false;
    TParticleRenderer* mRenderer = nullptr;
    TParticleCollection* mCollection = nullptr;
    TScript* mScript = nullptr;
    unsigned mIndex = 0;
    std::shared_ptr<TScriptCode> mCode;
    TString mFolder;
    TString mSourceName;
    float* mPool = nullptr;
    int mParticleFloats = 0;
    std::vector<uint8_t> mMemberSizes;
    std::vector<TParticleFunction*> mRegisteredFunctions;
    std::map<TString, TParticleFunctionFactory> mFactories;
    uint8_t mSizePool[kSizePoolBytes] = {};
    int mSizePoolUsed = 0;
    std::vector<TParticleOp> mInitProgram;
    std::vector<TParticleOp> mAnimProgram;
    std::vector<TParticleOp> mPending;
    // Changes whenever a program does: the batch forms are lowered again.
    unsigned mProgramGeneration = 0;
    bool mBatched = true;
    TParticleBatchProgram mInitBatch;
    TParticleBatchProgram mAnimBatch;
    // Value-stack slots the pending statements leave, as counted when compiling.
    int mPendingSlots = 0;
    // Tables being compiled inside one another: a table that holds itself would nest for ever.
    int mCompileDepth = 0;
    float mAlphaFactor = 1.0f;
    bool mDone = false;
    float mCreateAccumulator = 0.0f;
    bool mSharesScript = false;
    // The system the engine functions of this system's state act on (this, or for the
    // shared state the system that is calling into it).
    TLuaParticleSystem** mBinding = nullptr;
    TLuaParticleSystem* mSelf = this;
};

} // namespace TS50
