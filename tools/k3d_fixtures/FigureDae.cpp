// The figure written as a COLLADA document, from the same messages the K3D figure is written
// from, so that the two readers can be checked against each other.

#include "tools/k3d_fixtures/K3dSamples.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace cvtools
{

namespace
{

// Enough digits that every float reads back bit for bit.
std::string Number(float value)
{
    // "%.9g" gives nine significant digits, enough for a float to read back unchanged, and its
    // longest output fits easily in the 32-byte buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// A 4 x 4 matrix in column form (translation in the fourth column), row after row as COLLADA
// writes it.
struct TColumnMatrix
{
    // Starts as identity; FromPose overwrites only the upper three rows, so the bottom row stays 0
    // 0 0 1.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    // A bone's pose as the engine's bones make their matrix of it: the rotation of a K3D
    // quaternion (laid out as the engine's quaternion-to-matrix helper lays it out), then the
    // translation.
    static TColumnMatrix FromPose(const TsProtoBuf::Vec4& q, float tx, float ty, float tz)
    {
        // For the identity quaternion (0, 0, 0, 1) every off-diagonal term is 0 and every diagonal
        // term is 1, so the matrix is the identity plus the translation in column 3.
        const float x = q.x(), y = q.y(), z = q.z(), w = q.w();
        TColumnMatrix r;
        const float rows[3][3] = {
            {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
            {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
            {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = rows[i][j];
        r.m[0][3] = tx;
        r.m[1][3] = ty;
        r.m[2][3] = tz;
        return r;
    }

    void Write(std::ostream& out) const
    {
        // Row-major output, 16 numbers each followed by a space, so consecutive matrices
        // concatenate into one float_array.
        for (const auto& row : m)
            for (float value : row)
                out << Number(value) << ' ';
    }
};

// The K3D inverse bind matrices are already kept in column form (translation in each row's w), so
// writing them row after row matches COLLADA's layout without transposing.
void WriteRow(std::ostream& out, const TsProtoBuf::Vec4& row)
{
    out << Number(row.x()) << ' ' << Number(row.y()) << ' ' << Number(row.z()) << ' '
        << Number(row.w()) << ' ';
}

// A float source of `count` elements named by the params.
void WriteSource(std::ostream& out, const std::string& id, const std::string& values, size_t count,
                 const std::vector<std::string>& params, const char* type = "float")
{
    // A float4x4 source has one TRANSFORM param but 16 floats per element; other sources have one
    // float per param. For example 4 bones give a float_array count of 64.
    const size_t stride = std::string(type) == "float4x4" ? 16 : params.size();
    out << "<source id=\"" << id << "\"><float_array id=\"" << id << "-array\" count=\""
        << count * stride << "\">" << values
        << "</float_array><technique_common><accessor source=\"#" << id << "-array\" count=\""
        << count << "\" stride=\"" << stride << "\">";
    for (const std::string& name : params)
        out << "<param name=\"" << name << "\" type=\"" << type << "\"/>";
    out << "</accessor></technique_common></source>\n";
}

void WriteGeometry(std::ostream& out, const TsProtoBuf::Mesh& mesh, const std::string& id)
{
    std::ostringstream positions, normals, uvs, indices;
    // Each vertex adds one entry to each of the three streams, so a single index addresses the
    // same vertex in all of them.
    for (const TsProtoBuf::Vertex& v : mesh.vertices())
    {
        positions << Number(v.position().x()) << ' ' << Number(v.position().y()) << ' '
                  << Number(v.position().z()) << ' ';
        normals << Number(v.normal().x()) << ' ' << Number(v.normal().y()) << ' '
                << Number(v.normal().z()) << ' ';
        // COLLADA's t runs up the image; the engine's v runs down.
        uvs << Number(v.uv().x()) << ' ' << Number(1.0f - v.uv().y()) << ' ';
    }
    for (uint32_t index : mesh.indices())
        indices << index << ' ';
    // All three sources share this element count, taken from the mesh's vertex list.
    const size_t count = size_t(mesh.vertices_size());
    out << "<library_geometries><geometry id=\"" << id << "\" name=\"" << id << "\"><mesh>\n";
    WriteSource(out, id + "-positions", positions.str(), count, {"X", "Y", "Z"});
    WriteSource(out, id + "-normals", normals.str(), count, {"X", "Y", "Z"});
    WriteSource(out, id + "-uvs", uvs.str(), count, {"S", "T"});
    // One index per corner serves all three inputs, which share offset 0.
    out << "<vertices id=\"" << id << "-vertices\"><input semantic=\"POSITION\" source=\"#" << id
        << "-positions\"/></vertices>\n<triangles material=\"skin\" count=\""
        << mesh.indices_size() / 3 << "\"><input semantic=\"VERTEX\" source=\"#" << id
        << "-vertices\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#" << id
        << "-normals\" offset=\"0\"/><input semantic=\"TEXCOORD\" source=\"#" << id
        << "-uvs\" offset=\"0\" set=\"0\"/><p>" << indices.str()
        << "</p></triangles>\n</mesh></geometry></library_geometries>\n";
}

void WriteController(std::ostream& out, const TsProtoBuf::Skin& skin, const std::string& geometry)
{
    // The controller id is the skin's name, and the skin refers to the geometry by the mesh's
    // name, which MakeFigureDae also uses as the geometry id.
    const std::string id = skin.name();
    std::ostringstream joints, matrices, weights, vcount, v;
    for (const std::string& name : skin.bone_names())
        joints << name << ' ';
    for (const TsProtoBuf::Mat4& m : skin.inverse_bind_matrices())
    {
        WriteRow(matrices, m.row0());
        WriteRow(matrices, m.row1());
        WriteRow(matrices, m.row2());
        WriteRow(matrices, m.row3());
    }
    // A running index into the single weights source, shared across all vertices, so each "v" pair
    // is a joint index and a global weight index.
    int weightCount = 0;
    for (const TsProtoBuf::Skin_VertexSkinData& data : skin.vertex_skin_data())
    {
        // Example: a vertex with weights 0.75 on bone 1 and 0.25 on bone 2, written after 10
        // earlier weights, adds "2" to vcount and "1 10 2 11" to v.
        vcount << data.weights_size() << ' ';
        for (int k = 0; k < data.weights_size(); ++k)
        {
            weights << Number(data.weights(k)) << ' ';
            v << data.bone_indices(k) << ' ' << weightCount++ << ' ';
        }
    }
    out << "<library_controllers><controller id=\"" << id << "\"><skin source=\"#" << geometry
        << "\">\n<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>\n"
        << "<source id=\"" << id << "-joints\"><Name_array id=\"" << id
        << "-joints-array\" count=\"" << skin.bone_names_size() << "\">" << joints.str()
        << "</Name_array><technique_common><accessor source=\"#" << id << "-joints-array\" count=\""
        << skin.bone_names_size()
        << "\" stride=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common>"
           "</source>\n";
    WriteSource(out, id + "-bind-poses", matrices.str(), size_t(skin.inverse_bind_matrices_size()),
                {"TRANSFORM"}, "float4x4");
    WriteSource(out, id + "-weights", weights.str(), size_t(weightCount), {"WEIGHT"});
    out << "<joints><input semantic=\"JOINT\" source=\"#" << id
        << "-joints\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#" << id
        << "-bind-poses\"/></joints>\n<vertex_weights count=\"" << skin.vertex_skin_data_size()
        << "\"><input semantic=\"JOINT\" source=\"#" << id
        << "-joints\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#" << id
        << "-weights\" offset=\"1\"/>\n<vcount>" << vcount.str() << "</vcount>\n<v>" << v.str()
        << "</v></vertex_weights></skin></controller></library_controllers>\n";
}

void WriteAnimation(std::ostream& out, const TsProtoBuf::SkeletalAnimation& animation)
{
    out << "<library_animations>\n";
    for (const TsProtoBuf::SkeletalAnimation_AnimationChannel& channel : animation.channels())
    {
        const std::string id = channel.node_name() + "-anim";
        // The key count comes from the rotations, and translations(k) is read for the same k, so
        // each channel needs at least as many translations as rotations.
        const int keys = channel.rotations_size();
        std::ostringstream times, matrices, interpolations;
        for (int k = 0; k < keys; ++k)
        {
            // Even times whose last is the duration: the engine spreads the keys so.
            times << Number(keys > 1 ? animation.duration() * float(k) / float(keys - 1) : 0.0f)
                  << ' ';
            const TsProtoBuf::Vec3& t = channel.translations(k);
            // Only rotation and translation go into each key's matrix; the channel's scales are
            // not written.
            TColumnMatrix::FromPose(channel.rotations(k).xyzw(), t.x(), t.y(), t.z())
                .Write(matrices);
            interpolations << "LINEAR ";
        }
        out << "<animation id=\"" << id << "\">\n";
        WriteSource(out, id + "-input", times.str(), size_t(keys), {"TIME"});
        WriteSource(out, id + "-output", matrices.str(), size_t(keys), {"TRANSFORM"}, "float4x4");
        out << "<source id=\"" << id << "-interpolation\"><Name_array id=\"" << id
            << "-interpolation-array\" count=\"" << keys << "\">" << interpolations.str()
            << "</Name_array><technique_common><accessor source=\"#" << id
            << "-interpolation-array\" count=\"" << keys
            << "\" stride=\"1\"><param name=\"INTERPOLATION\" type=\"name\"/></accessor>"
               "</technique_common></source>\n<sampler id=\""
            << id << "-sampler\"><input semantic=\"INPUT\" source=\"#" << id
            << "-input\"/><input semantic=\"OUTPUT\" source=\"#" << id
            << "-output\"/><input semantic=\"INTERPOLATION\" source=\"#" << id
            << "-interpolation\"/></sampler>\n<channel source=\"#" << id << "-sampler\" target=\""
            << channel.node_name() << "/transform\"/>\n</animation>\n";
    }
    out << "</library_animations>\n";
}

// The bones as nested nodes, each with its bind matrix.
void WriteNodes(std::ostream& out, const TsProtoBuf::Skeleton& skeleton, int parent)
{
    // Each call scans every bone for children of `parent`, so the output nests bones in parent
    // order whatever order they are stored in.
    for (int b = 0; b < skeleton.bones_size(); ++b)
    {
        const TsProtoBuf::Skeleton_Bone& bone = skeleton.bones(b);
        // The `b == parent` test stops a bone that names itself as parent from recursing into
        // itself forever.
        if (bone.parent() != parent || b == parent)
            continue;
        out << "<node id=\"" << bone.node_name() << "\" name=\"" << bone.node_name() << "\" sid=\""
            << bone.joint_name() << "\" type=\"JOINT\"><matrix sid=\"transform\">";
        // A default Vec4 has zero components, so setting w to 1 gives the identity quaternion for
        // bones without a rotation.
        TsProtoBuf::Vec4 identity;
        identity.set_w(1);
        const TsProtoBuf::Vec4& rotation = bone.has_rotation() ? bone.rotation().xyzw() : identity;
        TColumnMatrix::FromPose(rotation, bone.translation().x(), bone.translation().y(),
                                bone.translation().z())
            .Write(out);
        out << "</matrix>\n";
        // Recursing before closing the node puts the children inside their parent's node element,
        // as COLLADA joint hierarchies require.
        WriteNodes(out, skeleton, b);
        out << "</node>\n";
    }
}

} // namespace

std::string MakeFigureDae(const TsProtoBuf::K3dFile& figure)
{
    // Only the first skin and first model are written; the figure must have at least one of each,
    // and the model's skeleton needs at least one bone for the root below.
    const TsProtoBuf::Skin& skin = figure.skins(0);
    const TsProtoBuf::Model& model = figure.models(0);
    const std::string geometry = skin.mesh().name();
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n"
           "<library_effects><effect id=\"skin-effect\"><profile_COMMON><technique sid=\"common\">"
           "<lambert><diffuse><color>0.901960790 0.784313738 0.627451003 1</color></diffuse>"
           "</lambert></technique></profile_COMMON></effect></library_effects>\n"
           "<library_materials><material id=\"skin-material\"><instance_effect "
           "url=\"#skin-effect\"/></material></library_materials>\n";
    // The steps write the libraries in document order: geometry, then the controller that refers
    // to it, then the optional animation, then the visual scene that uses them.
    WriteGeometry(out, skin.mesh(), geometry);
    WriteController(out, skin, geometry);
    if (figure.animations_size() > 0)
        WriteAnimation(out, figure.animations(0));
    out << "<library_visual_scenes><visual_scene id=\"" << model.name() << "\">\n";
    // Parent -1 selects the root bones, matching the parent the figure gives bone 0.
    WriteNodes(out, model.skeleton(), -1);
    // The skeleton element points at the first bone's node, the root of the chain the controller's
    // joints are found under.
    const std::string root = model.skeleton().bones(0).node_name();
    // The material symbol "skin" matches the material name on the triangles element WriteGeometry
    // writes, which binds it to "skin-material".
    out << "<node id=\"" << skin.name() << "-node\"><instance_controller url=\"#" << skin.name()
        << "\"><skeleton>#" << root
        << "</skeleton><bind_material><technique_common><instance_material symbol=\"skin\" "
           "target=\"#skin-material\"/></technique_common></bind_material>"
           "</instance_controller></node>\n</visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#"
        << model.name() << "\"/></scene>\n</COLLADA>\n";
    return out.str();
}

} // namespace cvtools
