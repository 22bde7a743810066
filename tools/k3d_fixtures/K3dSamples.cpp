/*
 * Builds sample K3D files in memory for the fixtures: a textured quad mesh, a coloured triangle
 * model with a chained effect, a short animation with a camera, and a procedural figure with its
 * two small textures. The figure is an ellipsoid skin bound to a vertical bone chain, swayed by an
 * animation. MakeFigureSample adds the animation, camera, skins and model in turn. FigureSkinName
 * is shared so model mesh entries name the skins. Each helper recomputes the bone spacing from the
 * same bone count, so bone offsets, inverse binds and sway translations agree.
 */
#include "tools/k3d_fixtures/K3dSamples.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace cvtools
{

namespace
{

void SetVec3(TsProtoBuf::Vec3* v, float x, float y, float z)
{
    v->set_x(x);
    v->set_y(y);
    v->set_z(z);
}

void SetVec4(TsProtoBuf::Vec4* v, float x, float y, float z, float w)
{
    v->set_x(x);
    v->set_y(y);
    v->set_z(z);
    v->set_w(w);
}

void SetIdentity(TsProtoBuf::Mat4* m)
{
    SetVec4(m->mutable_row0(), 1, 0, 0, 0);
    SetVec4(m->mutable_row1(), 0, 1, 0, 0);
    SetVec4(m->mutable_row2(), 0, 0, 1, 0);
    SetVec4(m->mutable_row3(), 0, 0, 0, 1);
}

// Every pass in the samples' effect chains gets these same five render states.
void SetAllStates(TsProtoBuf::AbstractEffect* states)
{
    states->set_z_write(true);
    states->set_z_test(true);
    states->set_color_write(true);
    states->set_blend_mode(TsProtoBuf::AbstractEffect::BLEND_ALPHA);
    states->set_cull_mode(TsProtoBuf::AbstractEffect::CULL_COUNTER_CLOCKWISE);
}

} // namespace

TsProtoBuf::K3dFile MakeMeshSample()
{
    TsProtoBuf::K3dFile file;
    TsProtoBuf::Mesh* mesh = file.add_meshes();
    mesh->set_name("quad");
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners)
    {
        TsProtoBuf::Vertex* vertex = mesh->add_vertices();
        SetVec3(vertex->mutable_position(), corner[0], corner[1], 0);
        SetVec3(vertex->mutable_normal(), 0, 0, -1);
        vertex->mutable_uv()->set_x(corner[0]);
        // The stored v is 1 minus the corner's y, so v runs down the image while y runs up;
        // FigureDae flips it back when writing COLLADA.
        vertex->mutable_uv()->set_y(1 - corner[1]);
    }
    mesh->set_vertex_type(TsProtoBuf::VERTEX_LIT);
    // Two triangles, 0 1 2 and 0 2 3, cover the quad.
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
        mesh->add_indices(index);
    mesh->set_primitive_type(TsProtoBuf::TRIANGLE_LIST);
    return file;
}

TsProtoBuf::K3dFile MakeModelSample()
{
    TsProtoBuf::K3dFile file;
    TsProtoBuf::Mesh* mesh = file.add_meshes();
    mesh->set_name("triangle");
    mesh->set_vertex_type(TsProtoBuf::VERTEX_COLORED);
    const uint32_t colors[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int i = 0; i < 3; ++i)
    {
        TsProtoBuf::Vertex* vertex = mesh->add_vertices();
        // i % 2 and i / 2 give positions (0, 0), (1, 0) and (0, 1).
        SetVec3(vertex->mutable_position(), float(i % 2), float(i / 2), 0);
        vertex->mutable_uv()->set_x(0);
        vertex->mutable_uv()->set_y(0);
        vertex->mutable_color()->set_argb(colors[i]);
        mesh->add_indices(uint32_t(i));
    }

    TsProtoBuf::Model* model = file.add_models();
    model->set_name("toy");
    SetIdentity(model->mutable_transform());
    TsProtoBuf::Skeleton* skeleton = model->mutable_skeleton();
    skeleton->set_name("toy_skeleton");
    TsProtoBuf::Skeleton_Bone* root = skeleton->add_bones();
    root->set_joint_name("root_joint");
    root->set_node_name("root");
    // Parent -1 marks the root bone.
    root->set_parent(-1);
    SetVec3(root->mutable_translation(), 0, 0, 0);
    SetVec4(root->mutable_rotation()->mutable_xyzw(), 0, 0, 0, 1);

    // The entry ties the "triangle" mesh to the "root" bone by name.
    TsProtoBuf::Model_MeshData* entry = model->add_meshes();
    entry->set_mesh_name("triangle");
    entry->set_node_name("root");
    TsProtoBuf::Effect* lit = entry->mutable_effect();
    SetAllStates(lit->mutable_abstract_effect());
    lit->mutable_basic_effect()->set_filter(TsProtoBuf::BasicEffect::FILTER_LINEAR);
    lit->mutable_basic_effect()->set_address_u(TsProtoBuf::BasicEffect::ADDRESS_WRAP);
    lit->mutable_basic_effect()->set_address_v(TsProtoBuf::BasicEffect::ADDRESS_WRAP);
    TsProtoBuf::Effect3d* lighting = lit->mutable_effect_3d();
    lighting->set_shade_mode(TsProtoBuf::Effect3d::SHADE_GOURAUD);
    lighting->mutable_material()->mutable_diffuse()->set_argb(0xFFFFFFFFu);
    lighting->mutable_material()->set_power(8);
    // The effects chain through next_effect: the lit pass, then the ink pass, then a third pass
    // with only render states.
    TsProtoBuf::Effect* ink = lit->mutable_next_effect();
    SetAllStates(ink->mutable_abstract_effect());
    ink->mutable_effect_3d()->set_shade_mode(TsProtoBuf::Effect3d::SHADE_FLAT);
    ink->mutable_inking_effect()->mutable_ink_color()->set_argb(0xFF000000u);
    ink->mutable_inking_effect()->set_line_width(3.0f);
    SetAllStates(ink->mutable_next_effect()->mutable_abstract_effect());
    return file;
}

TsProtoBuf::K3dFile MakeAnimationSample()
{
    TsProtoBuf::K3dFile file;
    TsProtoBuf::SkeletalAnimation* animation = file.add_animations();
    animation->set_name("wave");
    animation->set_duration(1.5f);
    TsProtoBuf::SkeletalAnimation_AnimationChannel* channel = animation->add_channels();
    channel->set_node_name("root");
    for (int key = 0; key < 2; ++key)
    {
        // Key 0 is the identity rotation at x 0; key 1 is a quarter turn about z (sin and cos of
        // 45 degrees) at x 1.
        SetVec4(channel->add_rotations()->mutable_xyzw(), 0, 0, key ? 0.70710677f : 0.0f,
                key ? 0.70710677f : 1.0f);
        SetVec3(channel->add_translations(), float(key), 0, 0);
        SetVec3(channel->add_scales(), 1, 1, 1);
    }
    TsProtoBuf::Camera* camera = file.add_cameras();
    camera->set_name("view");
    SetIdentity(camera->mutable_transform());
    return file;
}

namespace
{

constexpr float kPi = 3.14159265f;
// The body's height spanned by the bone chain.
constexpr float kChainHeight = 3.0f;

std::string FigureSkinName(int skin)
{
    // Skin 0 is "FigureSkin"; any other skin gets its number appended, e.g. 2 gives "FigureSkin2".
    return skin ? "FigureSkin" + std::to_string(skin) : std::string("FigureSkin");
}

struct TPoint
{
    float x, y, z;
};

TPoint Minus(const TPoint& a, const TPoint& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const TPoint& a, const TPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TPoint Cross(const TPoint& a, const TPoint& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// An ellipsoid of radius 0.8 across and 2 along y, centred at (0, 2, 0), with outward normals;
// each triangle wound clockwise as seen from outside (the front face of the default culling).
void AddBody(TsProtoBuf::Mesh* mesh, int rings, int segments)
{
    mesh->set_vertex_type(TsProtoBuf::VERTEX_LIT);
    mesh->set_primitive_type(TsProtoBuf::TRIANGLE_LIST);
    std::vector<TPoint> positions, normals;
    for (int r = 0; r <= rings; ++r)
        for (int g = 0; g <= segments; ++g)
        {
            // The grid has rings + 1 by segments + 1 vertices: the last column repeats the first
            // column's position with u 1, and at the poles a whole ring shares one point. theta 0
            // is the top (y 4) and theta pi the bottom (y 0).
            const float theta = kPi * float(r) / float(rings);
            const float phi = 2 * kPi * float(g) / float(segments);
            const float s = std::sin(theta), c = std::cos(theta);
            const TPoint p{0.8f * s * std::cos(phi), 2 + 2 * c, 0.8f * s * std::sin(phi)};
            // The normal is the ellipsoid's gradient, x / 0.8^2 and (y - 2) / 2^2, then
            // normalized; at a pole it becomes (0, ±1, 0).
            TPoint n{s * std::cos(phi) / 0.8f, c / 2, s * std::sin(phi) / 0.8f};
            const float length = std::sqrt(Dot(n, n));
            n = {n.x / length, n.y / length, n.z / length};
            positions.push_back(p);
            normals.push_back(n);
            TsProtoBuf::Vertex* vertex = mesh->add_vertices();
            SetVec3(vertex->mutable_position(), p.x, p.y, p.z);
            SetVec3(vertex->mutable_normal(), n.x, n.y, n.z);
            vertex->mutable_uv()->set_x(float(g) / float(segments));
            vertex->mutable_uv()->set_y(float(r) / float(rings));
        }
    // Triangles are checked against the sum of their vertex normals; if the cross product of (b -
    // a) and (c - a) points inward, b and c are swapped. Pole triangles with two coincident points
    // have a zero cross product and keep their order.
    auto addTriangle = [&](uint32_t a, uint32_t b, uint32_t c)
    {
        const TPoint outward{normals[a].x + normals[b].x + normals[c].x,
                             normals[a].y + normals[b].y + normals[c].y,
                             normals[a].z + normals[b].z + normals[c].z};
        const TPoint turn =
            Cross(Minus(positions[b], positions[a]), Minus(positions[c], positions[a]));
        if (Dot(turn, outward) < 0)
            std::swap(b, c);
        for (uint32_t index : {a, b, c})
            mesh->add_indices(index);
    };
    for (int r = 0; r < rings; ++r)
        for (int g = 0; g < segments; ++g)
        {
            // a is the grid point at ring r, column g and `below` the same column one ring down;
            // each grid cell adds two triangles.
            const uint32_t a = uint32_t(r * (segments + 1) + g);
            const uint32_t below = a + uint32_t(segments + 1);
            addTriangle(a, below, a + 1);
            addTriangle(a + 1, below, below + 1);
        }
}

// Each vertex follows the two bones nearest its height, weighted by distance.
void AddFigureSkin(TsProtoBuf::K3dFile& file, const std::string& name, int rings, int segments,
                   int bones)
{
    // Needs at least two bones, which MakeFigureSample ensures; 4 bones give a spacing of 1.
    const float spacing = kChainHeight / float(bones - 1);
    TsProtoBuf::Skin* skin = file.add_skins();
    skin->set_name(name);
    TsProtoBuf::Mesh* body = skin->mutable_mesh();
    body->set_name(name + "Body");
    AddBody(body, rings, segments);
    for (const TsProtoBuf::Vertex& vertex : body->vertices())
    {
        // Example with 4 bones: y 2.5 gives lower 2 and upper 0.5, so j2 and j3 each weigh 0.5.
        // The top (y 4) clamps to 3, lower stays 2 and upper is 1, so only j3 is written; y 0
        // gives only j0 with weight 1.
        const float height = std::clamp(vertex.position().y() / spacing, 0.0f, float(bones - 1));
        const int lower = std::min(int(height), bones - 2);
        const float upper = height - float(lower);
        TsProtoBuf::Skin_VertexSkinData* data = skin->add_vertex_skin_data();
        // A vertex's influences end at the first zero weight.
        for (const auto& [bone, weight] :
             {std::pair(lower, 1 - upper), std::pair(lower + 1, upper)})
            if (weight > 0)
            {
                data->add_bone_indices(uint32_t(bone));
                data->add_weights(weight);
            }
    }
    for (int bone = 0; bone < bones; ++bone)
    {
        skin->add_bone_names("j" + std::to_string(bone));
        // Bone matrices are in column form: the inverse bind moves the bone's height back.
        TsProtoBuf::Mat4* inverseBind = skin->add_inverse_bind_matrices();
        SetIdentity(inverseBind);
        // Bone b rests at height b times spacing, so the y translation in row 1's w cancels it;
        // bone 2 with spacing 1 gets -2.
        inverseBind->mutable_row1()->set_w(-float(bone) * spacing);
    }
}

void AddFigureModel(TsProtoBuf::K3dFile& file, int skins, int bones)
{
    const float spacing = kChainHeight / float(bones - 1);
    TsProtoBuf::Model* model = file.add_models();
    model->set_name("Figure");
    SetIdentity(model->mutable_transform());
    TsProtoBuf::Skeleton* skeleton = model->mutable_skeleton();
    skeleton->set_name("FigureSkeleton");
    for (int b = 0; b < bones; ++b)
    {
        TsProtoBuf::Skeleton_Bone* bone = skeleton->add_bones();
        bone->set_joint_name("j" + std::to_string(b));
        bone->set_node_name("b" + std::to_string(b));
        // Bone 0 gets parent -1 and each later bone hangs from the one before it, forming one
        // chain.
        bone->set_parent(b - 1);
        // Translations are relative to the parent, so bone b rests at b times spacing, where its
        // inverse bind expects it.
        SetVec3(bone->mutable_translation(), 0, b ? spacing : 0.0f, 0);
        SetVec4(bone->mutable_rotation()->mutable_xyzw(), 0, 0, 0, 1);
    }
    for (int s = 0; s < skins; ++s)
    {
        TsProtoBuf::Model_MeshData* entry = model->add_meshes();
        // Entries name skin meshes by the same FigureSkinName the skins were given; no node name
        // is set.
        entry->set_mesh_name(FigureSkinName(s));
        TsProtoBuf::Effect* toon = entry->mutable_effect();
        SetAllStates(toon->mutable_abstract_effect());
        TsProtoBuf::ToonShadingEffect* shading = toon->mutable_toon_shading_effect();
        shading->set_texture(kFigureSkinTexture);
        shading->set_toon_texture(kFigureRampTexture);
        shading->mutable_material()->mutable_diffuse()->set_argb(0xFFFFFFFFu);
        TsProtoBuf::Effect* ink = toon->mutable_next_effect();
        SetAllStates(ink->mutable_abstract_effect());
        ink->mutable_effect_3d()->set_shade_mode(TsProtoBuf::Effect3d::SHADE_FLAT);
        ink->mutable_inking_effect()->mutable_ink_color()->set_argb(0xFF000000u);
        ink->mutable_inking_effect()->set_line_width(2.0f);
    }
}

// Bones 1 to 3 turn about z by the same angle, so the chain bends; the root stays.
void AddSway(TsProtoBuf::K3dFile& file, int bones)
{
    const float spacing = kChainHeight / float(bones - 1);
    constexpr int kKeys = 16;
    TsProtoBuf::SkeletalAnimation* sway = file.add_animations();
    sway->set_name("Sway");
    sway->set_duration(2.0f);
    // Every bone from 1 to bones - 1 gets a channel; bone 0 has none and stays still.
    for (int b = 1; b < bones; ++b)
    {
        TsProtoBuf::SkeletalAnimation_AnimationChannel* channel = sway->add_channels();
        channel->set_node_name("b" + std::to_string(b));
        for (int key = 0; key < kKeys; ++key)
        {
            // The angle follows one sine period over the 16 keys: 0 at keys 0 and 8, 0.3 radians
            // at key 4, -0.3 at key 12; the quaternion uses half of it about z.
            const float angle = 0.3f * std::sin(2 * kPi * float(key) / float(kKeys));
            SetVec4(channel->add_rotations()->mutable_xyzw(), 0, 0, std::sin(angle / 2),
                    std::cos(angle / 2));
            // Each key repeats the bone's rest offset so the chain keeps its spacing while it
            // turns.
            SetVec3(channel->add_translations(), 0, spacing, 0);
            SetVec3(channel->add_scales(), 1, 1, 1);
        }
    }
}

} // namespace

TsProtoBuf::K3dFile MakeFigureSample(int rings, int segments, int skins, int bones)
{
    // Clamped so that spacing divides by at least 1.
    bones = std::max(bones, 2);
    TsProtoBuf::K3dFile file;
    AddSway(file, bones);
    TsProtoBuf::Camera* camera = file.add_cameras();
    camera->set_name("Cam");
    SetIdentity(camera->mutable_transform());
    // The fourth row holds the camera's translation, here (0, -2, 8).
    SetVec4(camera->mutable_transform()->mutable_row3(), 0, -2, 8, 1);
    // With skins 0 the model gets no mesh entries, and MakeFigureDae, which reads skins(0), cannot
    // be used on the result.
    for (int s = 0; s < skins; ++s)
        AddFigureSkin(file, FigureSkinName(s), rings, segments, bones);
    AddFigureModel(file, skins, bones);
    return file;
}

TSampleImage FigureSkinImage()
{
    // An 8 by 8 image of 64 pixels, all the same colour.
    return {8, 8, std::vector<uint32_t>(64, 0xFFE6C8A0u)};
}

TSampleImage FigureRampImage()
{
    // A 3 by 1 ramp of three levels, darkest first.
    return {3, 1, {0xFF4C4C4Cu, 0xFF999999u, 0xFFFFFFFFu}};
}

} // namespace cvtools
