// Skinning on the processor: applying a posed skeleton of 16 bones to a lit mesh of 4096
// vertices with two influences each (bone matrices, then every position and normal), against
// the raw floor of the same weighted sums over matrices made beforehand.

#include "BenchRatio.h"

#include "core/model3d/QuatHelpers.h"
#include "core/model3d/TMeshImpl.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/TSkinMesh.h"

#include <vector>

using namespace TS50;

namespace
{

constexpr int kVertices = 4096;
constexpr int kBones = 16;

// The mesh and the skeleton applied to it, built once and shared by both benchmarks.
struct TSkinScene
{
    std::shared_ptr<TSkinMesh> mesh;
    std::shared_ptr<TSkeleton> skeleton;
};

// Puts x, y, z in the w component of the first three rows and leaves the rest of the matrix as
// TMat4 builds it.
TMat4 Translation(float x, float y, float z)
{
    TMat4 m;
    m.m[0].w = x;
    m.m[1].w = y;
    m.m[2].w = z;
    return m;
}

// A chain of bones one unit apart along x, each posed with a small turn; the vertices spread
// along the chain, each on the two nearest bones.
TSkinScene MakeScene()
{
    std::vector<TBone> bones;
    std::vector<TMat4> inverseBinds;
    std::vector<TString> names;
    for (int b = 0; b < kBones; ++b)
    {
        const TString name = TString::Format("j%d", b);
        // Bone b's parent is b - 1 and the root's is -1; each local offset is one unit along x
        // except the root's, so bone b rests at x = b, which its inverse bind of -b undoes.
        bones.emplace_back(name, name, b - 1, Translation(b == 0 ? 0.0f : 1.0f, 0, 0));
        inverseBinds.push_back(Translation(-float(b), 0, 0));
        names.push_back(name);
    }
    auto skeleton = std::make_shared<TSkeleton>("chain", bones);
    // The pose keeps each bind offset and unit scale and adds the same small turn about z; the
    // world matrices must be rebuilt after this, before any apply.
    for (int b = 0; b < kBones; ++b)
        skeleton->GetBones()[b].SetPose(TVec4(0, 0, 0.05f, 1).Normalize(),
                                        TVec3(b == 0 ? 0.0f : 1.0f, 0, 0), TVec3(1, 1, 1));
    skeleton->UpdateWorldMatrices();

    auto* vertices = new TLitVertex[kVertices];
    std::vector<TSkinVertex> skin(kVertices);
    std::vector<uint16_t> indices;
    for (int i = 0; i < kVertices; ++i)
    {
        // x runs from 0 to just under 15: vertex 2048 gets x = 15 × 2048 / 4096 = 7.5, so it sits
        // on bone 7 and bone 8 at weight 0.5 each.
        const float x = float(kBones - 1) * float(i) / float(kVertices);
        // Position (x, 0 to 0.6 in steps of 0.1, 0), normal along +y, and texture coordinates 0.
        vertices[i] = TLitVertex{x, float(i % 7) * 0.1f, 0, 0, 1, 0, 0, 0};
        const int b = int(x);
        skin[i].boneIndices[0] = uint16_t(b);
        skin[i].boneIndices[1] = uint16_t(std::min(b + 1, kBones - 1));
        skin[i].weights[0] = 1.0f - (x - float(b));
        skin[i].weights[1] = x - float(b);
        // One index per vertex, as the mesh is a point list.
        indices.push_back(uint16_t(i));
    }
    auto source =
        std::make_shared<TMeshImpl>("source", vertices, kVertices, indices, kPrimPointList);
    return {std::make_shared<TSkinMesh>("skin", source, skin, inverseBinds, names), skeleton};
}

const TSkinScene& Scene()
{
    // Built on first use; the static is shared, so the floor reads the same matrices that
    // SkinApply writes.
    static const TSkinScene scene = MakeScene();
    return scene;
}

void SkinApply(benchmark::State& state)
{
    const TSkinScene& s = Scene();
    for (auto _ : state)
    {
        s.mesh->ApplySkeleton(s.skeleton);
        benchmark::DoNotOptimize(s.mesh->GetLitVertices());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// The weighted sums alone, over skin and normal matrices made once.
void SkinFloor(benchmark::State& state)
{
    const TSkinScene& s = Scene();
    // One apply outside the loop fills the bone matrices the floor reuses.
    s.mesh->ApplySkeleton(s.skeleton);
    const auto& matrices = s.mesh->GetBoneMatrices();
    const auto& skin = s.mesh->GetSkinVertices();
    const TLitVertex* in = s.mesh->GetSource()->GetLitVertices();
    std::vector<TLitVertex> out(kVertices);
    for (auto _ : state)
    {
        for (int i = 0; i < kVertices; ++i)
        {
            const TVec3 p(in[i].x, in[i].y, in[i].z);
            const TVec3 n(in[i].nx, in[i].ny, in[i].nz);
            TVec3 position, normal;
            for (int k = 0; k < 2; ++k)
            {
                const TBoneMatrices& m = matrices[skin[i].boneIndices[k]];
                position += skin[i].weights[k] * (m.skin * p);
                TVec3 boneNormal = m.normal * n;
                // Each bone's normal is normalised before weighting; the blend of two unit normals
                // is shorter than 1 unless they agree, hence the second normalise below.
                normal += skin[i].weights[k] * boneNormal.Normalize();
            }
            normal.Normalize();
            out[i] = TLitVertex{position.x, position.y, position.z, normal.x,
                                normal.y,   normal.z,   in[i].u,    in[i].v};
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

} // namespace

BENCHMARK(SkinApply);
BENCHMARK(SkinFloor);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"SkinApply", "SkinFloor"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "ratio to the weighted-sum floor (time per vertex)", 12, 11);
    benchmark::Shutdown();
    return 0;
}
