// Programs run in batches give exactly what the stack machine gives particle by particle, and
// programs whose results depend on the order particles run in stay on the stack machine.

#include "tests/core/sprites/particles/ParticleTestSupport.h"

#include "core/platform/TRandom.h"
#include "core/sprites/particles/TParticleBatchProgram.h"

#include <cstring>

namespace TS50
{
namespace
{

// More particles than a batch holds, created over several steps so that their ages differ,
// with particles expiring (and their blocks reused) in the middle of batches.
std::unique_ptr<TLuaParticleSystem> MakeRun(const std::string& statements, bool batched)
{
    auto system = std::make_unique<TLuaParticleSystem>();
    system->SetBatchedEvaluation(batched);
    // Both runs draw the same random numbers.
    const uint32_t seed[4] = {1, 2, 3, 4};
    ParticleRandom().SeedArray(seed, 4);
    EXPECT_TRUE(system->Load(("pA = Allocate(2)\npB = Allocate(1)\npC = Allocate(4)\n"
                              "pB:Anim(pB + fAge())\n" +
                              statements +
                              "\nSetNumParticles(200)\n"
                              "function Update() CreateParticles(45) end\n")
                                 .c_str()));
    const int steps[] = {12, 12, 7, 12, 0, 12, 25, 12, 12, 12};
    for (int ms : steps)
        system->Update(ms);
    return system;
}

bool Lowers(const std::vector<TParticleOp>& program, int floats)
{
    TParticleBatchProgram batch;
    return batch.Prepare(program, 1, floats);
}

// The same floats, bit for bit (NaN included).
bool SameBits(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size() ||
            std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(float)) != 0)
            return false;
    return true;
}

TEST(ParticleBatch, BatchesGiveWhatTheStackMachineGives)
{
    CollectingReporter reporter;
    const struct
    {
        const char* statements;
        bool lowers; // whether the anim program runs in batches
    } cases[] = {
        // The benchmark's effect: gravity, velocity, age, colour fade and expiry.
        {"pA:Init(Vec2(3, -2))\npA:Anim(pA + Vec2(0, 1.2))\n"
         "pPosition:Anim(pPosition + fTimeScale(pA))\npColor:Anim(pColor * 0.999)\n"
         "Anim(fExpire(fLess(60, pB)))",
         true},
        {"pA:Anim(-(pA - Vec2(1, 2)) / 2 + Vec2(pB[1], 1))\n"
         "pScale:Anim(fLessEqual(pB, 30) + fGreater(pB, 1) - pScale)",
         true},
        // Indexing, writing through an index, vectors of values and of constants.
        {"pScale:Anim(pColor[2] + pA[1] + pB)\n"
         "Anim(CreateValue('newindex', {10, 2, pB * 2}))\n"
         "pC:Anim(fVec(pA[2], pB, 1, (pA + Vec2(1, 1))[2]))\npA:Anim({pB, 7})",
         true},
        // Loaded members still on the stack when a store changes them keep the loaded value;
        // a value computed straight into the members it reads (the second operand of a
        // product is the member row it writes first).
        {"pA:Anim(pA + Vec2(CreateValue('newindex', {10, 1, pB}), 1))\npA:Anim(pA * pA[1])\n"
         "pC:Anim(-pC * pC[4])\npScale:Anim(pScale / pA[2])",
         true},
        // Functions run lane by lane.
        {"pC:Anim(fAlpha(fHsl(Color(0.5, 1, 0.5, 1)), fFade(pB, 1, 30, 0, 40, 0.5)))\n"
         "pA:Anim(f2dRotation(pB) * fDistance(pA, Vec2(1, 0)))",
         true},
        // Values left on the stack by earlier statements; expiry by NaN (0 / 0 at 24 ms).
        {"Anim(pB + 1)\nAnim(fVec(2, 3))\npScale:Anim((pB - 24) / (pB - 24))\n"
         "Anim(fExpire(pScale - 1))",
         true},
        // Random numbers: each particle gets the ones it would get one by one.
        {"pA:Init(f2dRadius(5))\npC:Init(fRange(Color(0, 0, 0, 0), Color(1, 1, 1, 1)))\n"
         "pScale:Init(fPick(1, 2, 3))\npA:Anim(pA + fRange(Vec2(-1, -1), Vec2(1, 1)))\n"
         "pColor:Anim(fPick(pColor, pC) * 0.5)",
         true},
        // A statement that fails (a product's second operand is a vector) ends every
        // particle's step there: the stack machine runs it.
        {"pA:Anim(pA + Vec2(1, 1))\npA:Anim(3 * Vec2(1, 2))\npB:Anim(pB + 100)", false},
        {"pA:Anim(pA + Vec2(1, 1))\npScale:Anim(pC[9])\npB:Anim(pB + 100)", false},
        // A cycle's counter is shared: successive particles walk it.
        {"pScale:Anim(fOpenCycle(0, 10, 4))", false},
    };
    for (const auto& c : cases)
    {
        auto batched = MakeRun(c.statements, true);
        auto machine = MakeRun(c.statements, false);
        EXPECT_EQ(Lowers(batched->GetAnimProgram(), batched->GetParticleFloats()), c.lowers)
            << c.statements;
        EXPECT_GT(batched->GetCollection().GetCount(), TParticleBatchProgram::kBatch)
            << c.statements;
        EXPECT_TRUE(SameBits(LiveParticles(*batched), LiveParticles(*machine))) << c.statements;
    }
    // Both ran the failing index alike, particle by particle.
    EXPECT_TRUE(reporter.Saw("Out of range parameter index [9]"));
}

TEST(ParticleBatch, OrderOrRunTimeSizesKeepStatementsOnTheStackMachine)
{
    const char* statements[] = {
        "pA:Init(fOpenCycle(0, 1, 3))",   "pA:Init(fClosedCycle(0, 1, 3))", "Init(fDebug(1))",
        "pA:Init(fSelect(0, 1, 2))",
        "pA:Init(fPick(1, Vec2(1, 2)))",  // the pick decides the size
        "pA:Init(fRange(1, Vec2(1, 2)))", // fails
    };
    for (const char* statement : statements)
    {
        auto system = MakeSystem(std::string("pA = Allocate(1)\n") + statement + "\n");
        EXPECT_FALSE(Lowers(system->GetInitProgram(), system->GetParticleFloats())) << statement;
    }
}

} // namespace
} // namespace TS50
