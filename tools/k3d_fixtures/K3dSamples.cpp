#include "tools/k3d_fixtures/K3dSamples.h"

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
        vertex->mutable_uv()->set_y(1 - corner[1]);
    }
    mesh->set_vertex_type(TsProtoBuf::VERTEX_LIT);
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
    root->set_parent(-1);
    SetVec3(root->mutable_translation(), 0, 0, 0);
    SetVec4(root->mutable_rotation()->mutable_xyzw(), 0, 0, 0, 1);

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

} // namespace cvtools
