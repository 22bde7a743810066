// The particle system: creation and expiry in the particle store, the member layout, loading
// effects as text and files, the script's steps, and effects sharing one Lua state.

#include "tests/core/sprites/particles/ParticleTestSupport.h"

#include "core/platform/Settings.h"
#include "core/script/TScript.h"
#include "core/sprites/particles/ParticleFunctions.h"
#include "tests/core/script/ScriptTestSupport.h"

#include <lua.hpp>

namespace TS50
{
namespace
{

// True when the effect's Lua state has a global of that name that is not nil; the value is popped
// so the Lua stack is left as it was found.
bool HasGlobal(TLuaParticleSystem& system, const char* name)
{
    lua_State* L = system.GetScript()->GetLuaState();
    lua_getglobal(L, name);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return present;
}

TEST(ParticleSystem, CreationOwesFractionsAndStopsAtCapacity)
{
    auto system = MakeSystem("Update = nil");
    // Without a capacity nothing is created and nothing is owed: the accumulator stays 0.
    system->CreateParticles(5); // no capacity yet
    EXPECT_EQ(system->GetCollection().GetCount(), 0);
    EXPECT_EQ(system->GetCreateAccumulator(), 0.0f);

    system->SetNumParticles(10);
    // 2.5 rounds up to 3 particles and leaves half a particle owed as -0.5, which the next 0.5
    // pays off without creating any.
    system->CreateParticles(2.5f);
    EXPECT_EQ(system->GetCollection().GetCount(), 3);
    EXPECT_FLOAT_EQ(system->GetCreateAccumulator(), -0.5f);
    system->CreateParticles(0.5f);
    EXPECT_EQ(system->GetCollection().GetCount(), 3);

    // 7.5 fills the remaining 7 places; once at capacity, a further request creates nothing and
    // the accumulator returns to 0 instead of carrying a debt.
    system->CreateParticles(7.5f);
    EXPECT_EQ(system->GetCollection().GetCount(), 10);
    system->CreateParticles(5);
    EXPECT_EQ(system->GetCollection().GetCount(), 10);
    EXPECT_EQ(system->GetCreateAccumulator(), 0.0f);
}

TEST(ParticleSystem, NewParticlesStartFromTheRendererDefaults)
{
    auto system = MakeSystem("pMine = Allocate(3)\nSetNumParticles(2)\nCreateParticles(1)\n");
    // Ten renderer floats come first, position (0, 0), up (0, -1), scale 1, colour 1, 1, 1, 1 and
    // frame 0, then pMine's three floats at 0; members start at float 10, which is why other tests
    // read p[10] onward.
    EXPECT_EQ(LiveParticles(*system).at(0),
              (std::vector<float>{0, 0, 0, -1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST(ParticleSystem, ExpiredParticlesLeaveAndTheirBlockIsReused)
{
    auto system = MakeSystem("pAge = Allocate(1)\n"
                             "pAge:Anim(pAge + fAge())\n"
                             "Anim(fExpire(fLess(100, pAge)))\n"
                             "SetNumParticles(3)\n");
    // Expiry is checked in the same Update that ages the particle: 60 plus 60 ms passes 100, so
    // after the second Update only the younger particle is left.
    system->CreateParticles(1);
    const float* first = system->GetCollection().Block(system->GetCollection().First());
    system->Update(60);
    system->CreateParticles(1);
    system->Update(60); // the first is 120 ms old now
    EXPECT_EQ(system->GetCollection().GetCount(), 1);
    system->CreateParticles(1);
    // The new particle takes the block the expired one freed, and First() now gives that newest
    // particle.
    EXPECT_EQ(system->GetCollection().Block(system->GetCollection().First()), first);
    EXPECT_EQ(system->GetCollection().GetCount(), 2);
}

TEST(ParticleSystem, MembersNeverPassTheParticleSize)
{
    CollectingReporter reporter;
    auto system = MakeSystem("pBig = Allocate(245)\n" // 10 + 245 = 255 floats
                             "pMore = Allocate(1)\n"  // 256 would wrap a byte
                             "pHuge = Allocate(300)\n"
                             "pNone = Allocate(0)\n");
    // A particle's float count must fit a byte, so 255 is the most: pBig fills it and every later
    // Allocate is refused.
    EXPECT_EQ(system->GetParticleFloats(), 255);
    EXPECT_TRUE(HasGlobal(*system, "pBig"));
    // A refused member gets no global, so a script that names it sees nil.
    EXPECT_FALSE(HasGlobal(*system, "pMore"));
    EXPECT_FALSE(HasGlobal(*system, "pHuge"));
    EXPECT_FALSE(HasGlobal(*system, "pNone"));
    // One report for each refused Allocate (pMore, pHuge, and pNone with 0 floats), each naming
    // its script line.
    EXPECT_EQ(reporter.reports.size(), 3u);
    EXPECT_TRUE(reporter.Saw("(effect text)(2): Allocate(1)"));
}

TEST(ParticleSystem, ProgramsThatOutgrowTheValueStackAreRefused)
{
    CollectingReporter reporter;
    // Each statement leaves its colour on the stack: 254 fit the 1016 floats.
    auto system = MakeSystem("for i = 1, 300 do Init(Color(1, 2, 3, 4)) end\n"
                             "SetNumParticles(1)\nCreateParticles(1)\n");
    // 1016 floats of stack hold 254 four-float colours, one op each; each of the 46 later
    // statements is refused and reported.
    EXPECT_EQ(system->GetInitProgram().size(), 254u);
    EXPECT_EQ(reporter.reports.size(), 46u);
    EXPECT_TRUE(reporter.Saw("Program refused"));

    // fSelect's compiled size is its index's, 1 float, but it pushes the value it selects:
    // the machine's own bound stops the statement the compiler could not see through.
    auto selected = MakeSystem("pBig = Allocate(200)\npA = Allocate(1)\n"
                               "for i = 1, 6 do Init(fSelect(0, pBig)) end\n"
                               "pA:Init(5)\nSetNumParticles(1)\nCreateParticles(1)\n");
    EXPECT_EQ(selected->GetInitProgram().size(), 22u);
    // Float 210 is pA (10 plus pBig's 200). Each fSelect pushes 200 floats, so five fit the
    // 1016-float stack and the sixth fails as it runs, ending the particle's init before
    // pA:Init(5); pA keeps 0.
    EXPECT_EQ(LiveParticles(*selected).at(0).at(210), 0.0f);

    // More arguments than a statement can have.
    auto pick = MakeSystem("pA = Allocate(1)\nlocal args = {}\n"
                           "for i = 1, 301 do args[i] = 1 end\n"
                           "pA:Init(CreateValue('fPick', args))\n");
    // 301 arguments exceed the 255 a statement can take, so nothing is compiled for it.
    EXPECT_TRUE(pick->GetInitProgram().empty());
    EXPECT_TRUE(reporter.Saw("fPick: 301 arguments, at most 255"));

    // A table that holds itself once nested until the stack ran out; the next statement of
    // the same script still compiles.
    auto cyclic = MakeSystem("pA = Allocate(1)\nlocal t = {1, 2}\nt[3] = t\n"
                             "pA:Init(fVec(t))\npA:Init(7)\n");
    EXPECT_TRUE(reporter.Saw("Expression nested deeper than 64"));
    auto plain = MakeSystem("pA = Allocate(1)\npA:Init(7)\n");
    // The nested statement compiles to nothing, and the pA:Init(7) after it compiles just as in a
    // script holding only that line.
    EXPECT_EQ(cyclic->GetInitProgram().size(), plain->GetInitProgram().size());
}

// An engine function a sprite registers: the emitter's place.
class EmitterAt : public TParticleFunction
{
public:
    // Reports two floats whatever its arguments, the size the compiler plans the stack for.
    uint8_t GetResultSize(uint8_t, const uint8_t*) const override { return 2; }
    // Pushes the emitter's place, fixed at (3, 4), and returns whatever the push returns.
    bool Evaluate(TParticleStack&, TParticleContext& context) override
    {
        const float at[2] = {3.0f, 4.0f};
        return ParticleStackPush(context, at, 2);
    }
};

TEST(ParticleSystem, RegisteredFunctionsReadLikeMembers)
{
    CollectingReporter reporter;
    EmitterAt emitter;
    auto system = MakeSystem("Update = nil");
    EXPECT_EQ(system->RegisterFunction("pEmitter", &emitter), -1);
    system->Load("pA = Allocate(2)\npB = Allocate(1)\npC = Allocate(1)\n"
                 "pA:Init(pEmitter)\npB:Init(pEmitter[2])\npC:Init(pEmitter[3])\n"
                 "SetNumParticles(1)\nCreateParticles(1)\n");
    const auto p = LiveParticles(*system).at(0);
    // pA takes (3, 4) and pB the second float, 4; pC stays 0 because index 3 lies past the two
    // floats.
    EXPECT_EQ(std::vector<float>(p.begin() + 10, p.end()), (std::vector<float>{3, 4, 4, 0}));
    // The report names the registered function being indexed.
    EXPECT_TRUE(reporter.Saw("Out of range parameter index [3] when indexing pEmitter"));
}

TEST(ParticleSystem, UpdateRunsTheScriptStepThenTheParticles)
{
    auto system = MakeSystem("NewParticleGenerator()\n"
                             "SetNumParticles(100)\n"
                             "function Create() end\n"
                             "function Update(seconds)\n"
                             "  Spawn(ParticlesPerSecond(50, seconds * 1000))\n"
                             "  if GetParticleCount() >= 60 then Done() end\n"
                             "end\n");
    // At 50 particles a second with 12 ms steps, 99 steps come to 59 particles; the 100th step
    // reaches 60 and the script's own check calls Done in that same step.
    for (int step = 0; step < 99; ++step)
        system->Update(12);
    EXPECT_EQ(system->GetCollection().GetCount(), 59);
    EXPECT_FALSE(system->IsDone());
    system->Update(12);
    EXPECT_EQ(system->GetCollection().GetCount(), 60);
    EXPECT_TRUE(system->IsDone());
}

class ParticleFiles : public ScriptTest
{
};

TEST_F(ParticleFiles, EffectFilesLoadWithTheirFolderOnTheModulePath)
{
    WriteAsset("fx/sparks/a.lua", "local part = require('parts')\npA = Allocate(1)\n"
                                  "pA:Init(part.value)\nSetNumParticles(1)\nCreateParticles(1)\n");
    WriteAsset("fx/sparks/parts", "return { value = 6 }\n");
    Index();
    TLuaParticleSystem system;
    // A missing file is refused.
    EXPECT_FALSE(system.Load("fx/sparks/missing.lua"));
    ASSERT_TRUE(system.Load("fx/sparks/a.lua"));
    EXPECT_EQ(system.GetFolder(), TString("fx/sparks/"));
    // The search path tries the effect's folder, then the folder above it; require('parts') finds
    // fx/sparks/parts, which has no extension.
    EXPECT_EQ(system.GetScript()->GetSearchPath(), TString("fx/sparks/?;fx/?"));
    ASSERT_EQ(system.GetCollection().GetCount(), 1) << LogText();
    // The 6 came from the required module into pA at float 10.
    EXPECT_EQ(LiveParticles(system).at(0).at(10), 6.0f);
}

TEST_F(ParticleFiles, ReportsFromEffectFilesNameTheirLineAlsoWhenCached)
{
    WriteAsset("fx/broken.lua", "pA = Allocate(1)\npC = Allocate(2)\n"
                                "Init(CreateValue('fNope', {1}))\n"
                                "pA:Init(pC[3])\nSetNumParticles(1)\nCreateParticles(1)\n");
    Index();
    // The second effect runs the chunk the first one compiled.
    for (int load = 0; load < 2; ++load)
    {
        // Each load gets its own reporter, so each load has to produce both reports by itself.
        CollectingReporter reporter;
        TLuaParticleSystem system;
        ASSERT_TRUE(system.Load("fx/broken.lua"));
        EXPECT_EQ(reporter.reports,
                  (std::vector<std::string>{"fx/broken.lua(3): Type not found: fNope",
                                            "fx/broken.lua(4): Out of range parameter index [3]"}))
            << load;
    }
}

TEST_F(ParticleFiles, EffectsWhoseScriptStopsWithAnErrorAreRefused)
{
    WriteAsset("fx/stops.lua", "pA = Allocate(1)\nerror('no more')\nSetNumParticles(1)\n");
    WriteAsset("fx/garbled.lua", "pA = = Allocate(1)\n");
    Index();
    // Errors raised while running and syntax errors, in files and in effect text alike.
    const char* effects[] = {"fx/stops.lua", "fx/garbled.lua", "pA = Allocate(1)\nnil()\n",
                             "pA = Allocate(\n"};
    for (const char* effect : effects)
    {
        TLuaParticleSystem system;
        EXPECT_FALSE(system.Load(effect)) << effect;
        // Each refusal is logged as failed to run.
        EXPECT_NE(LogText().find("failed to run"), std::string::npos) << effect;
    }
    TLuaParticleSystem fine;
    // A fresh system still loads after the refusals.
    EXPECT_TRUE(fine.Load("pA = Allocate(1)\nSetNumParticles(1)\n"));
}

// Effects sharing one Lua state, as the setting "lpsonescript" asks.
class SharedParticleScript : public ::testing::Test
{
protected:
    // The setting is set before any system is made and reset afterwards, so systems in other tests
    // get their own Lua state; the shared script is already in place before Load, so the choice is
    // made at construction.
    void SetUp() override { SetSetting("lpsonescript", "1"); }
    void TearDown() override { SetSetting("lpsonescript", "0"); }

    // The global name a system's Update takes in the shared state: Update followed by the system's
    // index.
    static std::string UpdateName(const TLuaParticleSystem& system)
    {
        return "Update" + std::to_string(system.GetIndex());
    }
};

TEST_F(SharedParticleScript, EachEffectKeepsItsUpdateUntilItGoes)
{
    auto first = std::make_unique<TLuaParticleSystem>();
    auto second = std::make_unique<TLuaParticleSystem>();
    // Both systems use one script, and indices are handed out in order of construction.
    EXPECT_EQ(first->GetScript(), second->GetScript());
    EXPECT_EQ(second->GetIndex(), first->GetIndex() + 1);
    ASSERT_TRUE(first->Load("function Update() end"));
    ASSERT_TRUE(second->Load("function Update() end"));
    // Each Load keeps its Update under the indexed name, so the second Load leaves the first's in
    // place.
    EXPECT_TRUE(HasGlobal(*second, UpdateName(*first).c_str()));
    EXPECT_TRUE(HasGlobal(*second, UpdateName(*second).c_str()));
    const std::string firstUpdate = UpdateName(*first);
    first.reset();
    // Destroying a system removes its Update from the shared state and leaves the other's.
    EXPECT_FALSE(HasGlobal(*second, firstUpdate.c_str()));
    EXPECT_TRUE(HasGlobal(*second, UpdateName(*second).c_str()));
}

TEST_F(SharedParticleScript, EngineFunctionsActOnTheSystemCallingIn)
{
    // Both effects use the same names; each step's calls must reach the stepping system,
    // not the one initialised last.
    const char* effect = "SetNumParticles(%d)\n"
                         "function Update() CreateParticles(1) "
                         "if GetParticleCount() >= %d then Done() end end\n";
    auto first = std::make_unique<TLuaParticleSystem>();
    // The first effect has capacity 5 and is done at 2 particles; the second has capacity 3 and is
    // done at 3.
    ASSERT_TRUE(first->Load(TString::Format(effect, 5, 2)));
    auto second = std::make_unique<TLuaParticleSystem>();
    ASSERT_TRUE(second->Load(TString::Format(effect, 3, 3)));
    EXPECT_EQ(first->GetCollection().GetCapacity(), 5);
    EXPECT_EQ(second->GetCollection().GetCapacity(), 3);
    // Only the first steps: it makes one particle per step and is done after two, while the
    // second, loaded last, gains no particles.
    first->Update(12);
    first->Update(12);
    EXPECT_EQ(first->GetCollection().GetCount(), 2);
    EXPECT_EQ(second->GetCollection().GetCount(), 0);
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(second->IsDone());
}

} // namespace
} // namespace TS50
