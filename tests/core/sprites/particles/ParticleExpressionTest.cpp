// The particle language on small effects: every operator and f-function, what a failing
// statement leaves, and how statements are compiled and ordered.

#include "tests/core/sprites/particles/ParticleTestSupport.h"

#include "core/script/TScript.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace TS50
{
namespace
{

constexpr float kUnset = -7.0f;

// Runs the expression as an init statement of one particle and returns the four floats of
// the member it is assigned to; floats the statement did not write stay kUnset.
std::vector<float> Evaluate(const std::string& expression)
{
    auto system = MakeSystem("pOut = Allocate(4)\n"
                             "pOut:Init(Color(-7, -7, -7, -7))\n"
                             "pOut:Init(" +
                             expression +
                             ")\n"
                             "SetNumParticles(1)\n"
                             "CreateParticles(1)\n");
    const auto particles = LiveParticles(*system);
    if (particles.size() != 1 || particles[0].size() < 14)
        return {};
    return std::vector<float>(particles[0].begin() + 10, particles[0].begin() + 14);
}

std::vector<float> Padded(std::vector<float> values)
{
    values.resize(4, kUnset);
    return values;
}

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected,
                const std::string& expression)
{
    ASSERT_EQ(actual.size(), expected.size()) << expression;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << expression << " float " << i;
}

TEST(ParticleExpression, OperatorsAndFunctionsGiveTheirValues)
{
    CollectingReporter reporter;
    const struct
    {
        const char* expression;
        std::vector<float> expected; // empty: the statement fails and writes nothing
    } cases[] = {
        {"Vec2(1, 2) + Vec2(3, 4)", {4, 6}},
        {"Vec2(5, 5) - Vec2(1, 2)", {4, 3}},
        {"Vec2(1, 2) * 3", {3, 6}},
        {"3 * Vec2(1, 2)", {}}, // the second operand of a product is a scalar
        {"Vec2(4, 8) / 2", {2, 4}},
        {"-Vec2(1, -2)", {-1, 2}},
        {"Value(5)", {5}},
        {"{1, 2, 3}", {1, 2, 3}},
        {"{fAge(), 5}", {0, 5}}, // a table of values is a vector
        {"fVec(1, 2, 3)", {1, 2, 3}},
        {"fLess(1, 2)", {1}},
        {"fLess(2, 1)", {0}},
        {"fLessEqual(2, 2)", {1}},
        {"fGreater(2, 1)", {1}},
        {"fGreaterEqual(1, 2)", {0}},
        {"(Vec2(1, 2) + Vec2(1, 1))[2]", {3}},
        {"(Vec2(1, 2) + Vec2(1, 1))[3]", {}},
        {"fAlpha(Color(1, 0.5, 0.25, 1), 0.5)", {1, 0.5f, 0.25f, 0.5f}},
        {"fHsl(Color(0, 0, 1, 0.5))", {1, 1, 1, 0.5f}},
        {"fHsl(Vec2(0, 0))", {}},
        {"fFade(1.5, 0, 1, 10, 1, 20)", {15}},
        {"fFade(5, 0, 1, 10, 1, 20)", {20}},
        {"fFade(-1, 0, 1, 10)", {0}},
        {"fFade(3, Vec2(1, 2))", {1, 2}},
        {"fFade(0.5, Vec2(0, 0), 1, 4)", {}}, // a later value shorter than the first
        {"fRange(Vec2(2, 3), Vec2(2, 3))", {2, 3}},
        {"fRange(1, Vec2(1, 1))", {}},
        {"fPick(7, 7, 7)", {7}},
        {"fPick()", {}},
        {"fSelect(1, 10, Vec2(20, 21), 30)", {20, 21}},
        {"fSelect(3, 10, 20, 30)", {}},
        {"fSelect(-1, 10)", {}},
        {"fDistance(Vec2(0, 0), Vec2(3, 4))", {5}},
        {"fDistance(Vec2(0, 0), 3)", {}},
        {"Vec2(1, 2) + 3", {}}, // a shorter second operand
        {"Vec2(1, 2) - 3", {}},
        {"f2dRotation(0)", {1, 0}},
        {"fDistance(f2dRadius(2), Vec2(0, 0))", {2}},
        {"fDistance(f2dRadius(2, Vec2(5, 5)), Vec2(0, 0))", {2}},
        {"f2dRadius(Vec2(1, 1))", {}},
        {"fTimeScale(Vec2(1000, 500))", {0, 0}}, // no step time while initialising
        {"fOpenCycle(0, 10, 0)", {}},
        {"fClosedCycle(0, 10, 1)", {}},
        {"fExpire(0)", {0}},
    };
    for (const auto& c : cases)
        ExpectNear(Evaluate(c.expression), Padded(c.expected), c.expression);
    EXPECT_TRUE(reporter.Saw("fHsl: Parameter not a Color() value"));
}

TEST(ParticleExpression, RandomValuesStayInTheirRanges)
{
    auto system = MakeSystem("pA = Allocate(1)\npB = Allocate(2)\n"
                             "pA:Init(fRange(2, 3))\n"
                             "pB:Init(fPick(Vec2(1, 1), Vec2(2, 2)))\n"
                             "SetNumParticles(200)\nCreateParticles(200)\n");
    std::set<float> picks;
    for (const auto& p : LiveParticles(*system))
    {
        EXPECT_GE(p[10], 2.0f);
        EXPECT_LT(p[10], 3.0f);
        EXPECT_EQ(p[11], p[12]);
        picks.insert(p[11]);
    }
    EXPECT_EQ(picks, (std::set<float>{1.0f, 2.0f}));

    // RandomRange gives whole numbers from lo to hi, each of them.
    std::set<double> ranged;
    lua_State* L = system->GetScript()->GetLuaState();
    for (int i = 0; i < 200; ++i)
    {
        system->GetScript()->DoLuaString("return RandomRange(1, 3)", -1, 1);
        ranged.insert(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    EXPECT_EQ(ranged, (std::set<double>{1, 2, 3}));
}

TEST(ParticleExpression, MembersAreReadWrittenAndIndexedInsideTheirParticle)
{
    CollectingReporter reporter;
    auto system = MakeSystem("pA = Allocate(2)\npB = Allocate(1)\npC = Allocate(1)\n"
                             "pColor:Init(Color(0.1, 0.2, 0.3, 0.4))\n"
                             "pA:Init(Vec2(3, 4))\n"
                             "pB:Init(pColor[4])\n"
                             "Init(CreateValue('newindex', {10, 2, 9}))\n" // pA[2] = 9
                             "Init(CreateValue('newindex', {10, 5, 1}))\n" // past the block
                             "pC:Init(8)\n"
                             "SetNumParticles(1)\nCreateParticles(1)\n");
    auto p = LiveParticles(*system).at(0);
    ASSERT_EQ(p.size(), 14u);
    EXPECT_FLOAT_EQ(p[12], 0.4f);
    EXPECT_FLOAT_EQ(p[10], 3.0f);
    EXPECT_FLOAT_EQ(p[11], 9.0f);
    // The write past the block failed its statement and ended the particle's init there.
    EXPECT_FLOAT_EQ(p[13], 0.0f);

    // pC is the last member: its third float would lie outside the particle.
    auto indexing = MakeSystem("pA = Allocate(1)\npC = Allocate(2)\n"
                               "pA:Init(pC[3])\nSetNumParticles(1)\nCreateParticles(1)\n");
    EXPECT_TRUE(reporter.Saw("Out of range parameter index [3]"));
}

TEST(ParticleExpression, AssignmentsStayInsideTheParticle)
{
    // Each statement would write outside the particle's block (a member allocated after the
    // store was sized has no room in its blocks); each fails and writes nothing.
    const char* statements[] = {
        "pLate:Init(Color(1, 2, 3, 4))",
        "Init(CreateValue('assign', {Color(5, 5, 5, 5), 8, 4}))",
        "Init(CreateValue('assign', {1, -1, 1}))",
        "Init(CreateValue('newindex', {8, 3, 1}))",
        "Init(CreateValue('newindex', {0, 0, 1}))",
    };
    for (const char* statement : statements)
    {
        auto system = MakeSystem(std::string("SetNumParticles(2)\npLate = Allocate(4)\n") +
                                 statement + "\nCreateParticles(2)\n");
        const auto particles = LiveParticles(*system);
        ASSERT_EQ(particles.size(), 2u) << statement;
        for (const auto& p : particles)
            EXPECT_EQ(p, (std::vector<float>{0, 0, 0, -1, 1, 1, 1, 1, 1, 0})) << statement;
    }
}

TEST(ParticleExpression, CyclesWalkAcrossParticlesOfOneStatement)
{
    auto system = MakeSystem("pA = Allocate(1)\npB = Allocate(1)\n"
                             "pA:Init(fOpenCycle(0, 10, 4))\n"
                             "pB:Init(fClosedCycle(0, 10, 5))\n"
                             "SetNumParticles(6)\nCreateParticles(6)\n");
    auto particles = LiveParticles(*system);
    std::reverse(particles.begin(), particles.end()); // oldest first
    const float open[] = {0, 2.5f, 5, 7.5f, 0, 2.5f};
    const float closed[] = {0, 2.5f, 5, 7.5f, 10, 0};
    ASSERT_EQ(particles.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(particles[i][10], open[i]) << i;
        EXPECT_FLOAT_EQ(particles[i][11], closed[i]) << i;
    }
}

TEST(ParticleExpression, StatementsCompileInPostOrderAndRunInOrder)
{
    auto system = MakeSystem("pVel = Allocate(2)\npVel:Anim(pVel + fTimeScale(Vec2(0, 98)))\n");
    std::vector<std::string> names;
    for (const TParticleOp& op : system->GetAnimProgram())
        names.push_back(op.fn->GetClassName());
    EXPECT_EQ(names, (std::vector<std::string>{"TParticleFunction", "TParticleFunction",
                                               "FTimeScale", "FAdd", "TParticleFunction",
                                               "TParticleFunction", "FAssign"}));
    EXPECT_TRUE(system->GetPending().empty());

    // Later statements see earlier ones; a failing statement skips the particle's rest.
    auto ordered = MakeSystem("pA = Allocate(1)\npB = Allocate(1)\npC = Allocate(1)\n"
                              "pA:Init(1)\npB:Init(pA + 1)\npA:Init(10)\n"
                              "pC:Init(3 * Vec2(1, 2))\npC:Init(5)\n"
                              "SetNumParticles(1)\nCreateParticles(1)\n");
    const auto p = LiveParticles(*ordered).at(0);
    EXPECT_FLOAT_EQ(p[10], 10.0f);
    EXPECT_FLOAT_EQ(p[11], 2.0f);
    EXPECT_FLOAT_EQ(p[12], 0.0f);
}

TEST(ParticleExpression, DebugWritesItsArgumentsAndPushesNothing)
{
    CollectingReporter reporter;
    auto system = MakeSystem("pA = Allocate(1)\nInit(fDebug(Vec2(1, 2), 3))\npA:Init(4)\n"
                             "SetNumParticles(1)\nCreateParticles(1)\n");
    EXPECT_EQ(reporter.messages,
              (std::vector<std::string>{"Particle Values: (1.000000,2.000000) (3.000000) "}));
    EXPECT_EQ(LiveParticles(*system).at(0).at(10), 4.0f);
}

TEST(ParticleExpression, StepFunctionsUseTheStepTime)
{
    auto system = MakeSystem("pAge = Allocate(1)\npVel = Allocate(2)\n"
                             "pVel:Init(Vec2(10, 0))\n"
                             "pAge:Anim(pAge + fAge())\n"
                             "SetUpGravity(100)\n"
                             "pPosition:Anim(pPosition + fTimeScale(pVelocity))\n"
                             "Anim(fExpire(fLess(500, pAge)))\n"
                             "SetNumParticles(4)\nCreateParticles(1)\n");
    system->Update(250);
    auto p = LiveParticles(*system).at(0);
    EXPECT_FLOAT_EQ(p[10], 250.0f);
    EXPECT_FLOAT_EQ(p[14], 25.0f); // gravity: 100 per second over a quarter second
    EXPECT_FLOAT_EQ(p[1], 6.25f);
    system->Update(250);
    EXPECT_EQ(system->GetCollection().GetCount(), 1);
    system->Update(1);
    EXPECT_EQ(system->GetCollection().GetCount(), 0);
}

TEST(ParticleExpression, UncompilableStatementsAddNothingAndAreReportedAtTheirLine)
{
    CollectingReporter reporter;
    auto system = std::make_unique<TLuaParticleSystem>();
    // fNoSuchThing is no f-function: calling it is a Lua error, which stops the script there and
    // refuses the effect; what was compiled before it stays for the report.
    EXPECT_FALSE(system->Load("pA = Allocate(1)\n"
                              "pA:Init(2)\n"
                              "Init(CreateValue('fNope', {1}))\n"
                              "pA:Init(fRange(1, {}))\n"
                              "pA:Init(fRange(1, fNoSuchThing(2)))\n"));
    EXPECT_EQ(system->GetInitProgram().size(), 4u); // push 2, base, size, assign
    EXPECT_TRUE(system->GetPending().empty());
    EXPECT_TRUE(reporter.Saw("(effect text)(3): Type not found: fNope")) << reporter.reports.size();
    EXPECT_TRUE(reporter.Saw("(effect text)(4): Cannot compile a table of 0 numbers"));
    EXPECT_EQ(reporter.reports.size(), 2u) << reporter.reports.back();
}

} // namespace
} // namespace TS50
