// Ink outlines: building the outline bands of a lit sphere every frame, against the raw floor
// of the same two passes (each vertex's facing value, then every triangle's three values) with
// no bands written. A steady scene allocates nothing after the first frame.

#include "BenchRatio.h"

#include "core/model3d/TSilhouette.h"

#include <cmath>
#include <vector>

using namespace TS50;

namespace
{

// Holds one mesh: the vertex list and a triangle list with three indices per triangle.
struct TSphere
{
    std::vector<TLitVertex> vertices;
    std::vector<uint16_t> indices;
};

// A UV sphere of radius 1 around (0, 0, 5), its normals pointing out.
TSphere MakeSphere(int rings, int segments)
{
    // Builds (rings + 1) × (segments + 1) vertices. For 32 × 64 that is 33 × 65 = 2145 vertices,
    // which fits uint16_t indices.
    TSphere s;
    for (int r = 0; r <= rings; ++r)
        for (int g = 0; g <= segments; ++g)
        {
            const float theta = 3.14159265f * float(r) / float(rings);
            // phi runs to 2π, so the last column sits where the first does, and each ring closes
            // with its own indices.
            const float phi = 2 * 3.14159265f * float(g) / float(segments);
            const TVec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                          std::sin(theta) * std::sin(phi));
            // With radius 1 the unit normal is also the offset from the centre, so the position is
            // the normal moved 5 along z.
            s.vertices.push_back(TLitVertex{n.x, n.y, n.z + 5, n.x, n.y, n.z, 0, 0});
        }
    for (int r = 0; r < rings; ++r)
        for (int g = 0; g < segments; ++g)
        {
            // A ring holds segments + 1 vertices, so b is the same column one ring down. For
            // segments = 64, r = 1 and g = 2 give a = 67 and b = 132.
            const uint16_t a = uint16_t(r * (segments + 1) + g), b = uint16_t(a + segments + 1);
            // Two triangles per quad: (a, b, a+1) and (a+1, b, b+1). For 32 × 64 that is 12288
            // indices.
            for (uint16_t i : {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)})
                s.indices.push_back(i);
        }
    return s;
}

const TSphere& Sphere()
{
    // Built once on the first call and shared by both benchmarks, so building the mesh is never
    // timed.
    static const TSphere sphere = MakeSphere(32, 64);
    return sphere;
}

void OutlineBuild(benchmark::State& state)
{
    const TSphere& s = Sphere();
    TMat4 projection;
    projection.SetOrthoOffCenter(-2, 2, -2, 2, 0, 10);
    for (auto _ : state)
    {
        // Constructed inside the loop, so each timed frame includes building the silhouette.
        TSilhouette silhouette(3.0f, TColor(0, 0, 0, 1), kIdentityMat4, kIdentityMat4, projection,
                               640, 480);
        int count = 0;
        benchmark::DoNotOptimize(silhouette.Build(s.vertices.data(), uint32_t(s.vertices.size()),
                                                  s.indices.data(), uint32_t(s.indices.size()),
                                                  &count));
        benchmark::DoNotOptimize(count);
    }
    // One item per triangle: 12288 / 3 = 4096 per iteration. FacingFloor counts the same, so the
    // ratio compares time per triangle.
    state.SetItemsProcessed(state.iterations() * int64_t(s.indices.size() / 3));
}

void FacingFloor(benchmark::State& state)
{
    const TSphere& s = Sphere();
    // Allocated once outside the loop, so the floor times no allocation.
    std::vector<float> facing(s.vertices.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < s.vertices.size(); ++i)
        {
            const TLitVertex& v = s.vertices[i];
            const TVec3 d(v.x, v.y, v.z);
            // Dot of the unit normal with the direction from the origin. A vertex at (0, 0, 4)
            // with normal (0, 0, -1) gives -4 / 4 = -1.
            facing[i] = Dot(d, TVec3(v.nx, v.ny, v.nz)) / d.Length();
        }
        int crossings = 0;
        // The t + 2 guard skips a trailing partial triangle. The summed count keeps every read of
        // the facing values live.
        for (size_t t = 0; t + 2 < s.indices.size(); t += 3)
            crossings += (facing[s.indices[t]] < 0) + (facing[s.indices[t + 1]] < 0) +
                         (facing[s.indices[t + 2]] < 0);
        benchmark::DoNotOptimize(crossings);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(s.indices.size() / 3));
}

} // namespace

BENCHMARK(OutlineBuild);
BENCHMARK(FacingFloor);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"OutlineBuild", "FacingFloor"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "ratio to the facing-pass floor (time per triangle)", 12, 11);
    benchmark::Shutdown();
    return 0;
}
