// Writes the K3D fixtures, which are the seeds of the "k3d_file" fuzz target: a mesh, a model
// with an effect chain, an animation with a camera. Usage: k3d_fixtures <output folder>

#include "tools/k3d_fixtures/K3dSamples.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{

bool Write(const std::string& path, const TsProtoBuf::K3dFile& file)
{
    std::ofstream out(path, std::ios::binary);
    const std::string bytes = file.SerializeAsString();
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: k3d_fixtures <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool written = Write(folder + "/mesh.k3d", cvtools::MakeMeshSample()) &&
                         Write(folder + "/model.k3d", cvtools::MakeModelSample()) &&
                         Write(folder + "/animation.k3d", cvtools::MakeAnimationSample());
    if (!written)
    {
        std::fprintf(stderr, "k3d_fixtures: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
