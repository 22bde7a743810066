// Writes the K3D fixtures: a mesh, a model with an effect chain and an animation with a camera
// (the seeds of the "k3d_file" fuzz target) into the first folder, the figure of the model
// loading and drawing tests with its two textures and its COLLADA twin into the second, and
// COLLADA documents of the shapes that multiply what a reader makes, or nest deeper than it
// goes, into the third.
// Usage: k3d_fixtures <output folder> <figure folder> <COLLADA shapes folder>

#include "tools/k3d_fixtures/DaeShapes.h"
#include "tools/k3d_fixtures/K3dSamples.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

bool Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

bool Write(const std::string& path, const TsProtoBuf::K3dFile& file)
{
    return Write(path, file.SerializeAsString());
}

// An 8-bit RGB PNG of the image (its alpha is dropped: the figure's textures are opaque).
bool WritePng(const std::string& path, const cvtools::TSampleImage& image)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(image.width) * 3);
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            const uint32_t pixel = image.pixels[size_t(y * image.width + x)];
            row[size_t(x) * 3] = png_byte(pixel >> 16);
            row[size_t(x) * 3 + 1] = png_byte(pixel >> 8);
            row[size_t(x) * 3 + 2] = png_byte(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// A few kilobytes each, in the proportions that once made a load take minutes and gigabytes;
// and nodes nested past the node walks and past the XML nesting limit.
bool WriteDaeShapes(const std::string& folder)
{
    // The engine parses no XML nested deeper than 1000 elements.
    const int pastXmlLimit = 1001;
    return Write(folder + "/scenes_instancing_a_tree.dae",
                 cvtools::DaeScenesInstancingTree(40, 16, 4)) &&
           Write(folder + "/models_of_a_tree.dae", cvtools::DaeModelsOfTree(150, 16, 4)) &&
           Write(folder + "/placed_geometry.dae", cvtools::DaePlacedGeometry(64, 64, 16)) &&
           Write(folder + "/nodes_past_the_walks.dae", cvtools::DaeNestedNodes(300, 1)) &&
           Write(folder + "/nodes_past_the_xml_limit.dae",
                 cvtools::DaeNestedNodes(pastXmlLimit, 1));
}

// The file name of a name in the figure's virtual folder.
std::string Leaf(const char* name)
{
    const std::string path = name;
    return path.substr(path.rfind('/') + 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: k3d_fixtures <output folder> <figure folder> <COLLADA "
                             "shapes folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string figure = std::string(argv[2]) + "/";
    const std::string shapes = argv[3];
    const bool written =
        Write(folder + "/mesh.k3d", cvtools::MakeMeshSample()) &&
        Write(folder + "/model.k3d", cvtools::MakeModelSample()) &&
        Write(folder + "/animation.k3d", cvtools::MakeAnimationSample()) &&
        Write(figure + Leaf(cvtools::kFigureFile), cvtools::MakeFigureSample()) &&
        Write(figure + Leaf(cvtools::kFigureDaeFile),
              cvtools::MakeFigureDae(cvtools::MakeFigureSample())) &&
        WritePng(figure + Leaf(cvtools::kFigureSkinTexture), cvtools::FigureSkinImage()) &&
        WritePng(figure + Leaf(cvtools::kFigureRampTexture), cvtools::FigureRampImage()) &&
        WriteDaeShapes(shapes);
    if (!written)
    {
        std::fprintf(stderr, "k3d_fixtures: cannot write into %s, %s or %s\n", folder.c_str(),
                     figure.c_str(), shapes.c_str());
        return 1;
    }
    return 0;
}
