/*
 * Loads a K3D container. Load reads the file, parses it into one protobuf message held in an
 * arena, and hands it to BuildObjects. BuildObjects turns each list of messages into objects
 * through their CreateFromProto builders. After each model is built, the anonymous-namespace
 * helpers compare its messages with what was built and log each unresolved mesh or texture name
 * once per load. The load state and mFilled keep a repeated Load from reading or building again.
 */
#include "core/model3d/TK3dFile.h"

#include "core/files/TFile.h"
#include "core/model3d/K3dFileReader.h"
#include "core/model3d/TCamera.h"
#include "core/model3d/TModel.h"
#include "core/model3d/TSkeletalAnimation.h"
#include "core/model3d/TSkinMesh.h"
#include "core/model3d/TToonShadingEffect.h"
#include "core/model3d/k3dfile.pb.h"
#include "core/platform/Log.h"
#include "core/render/TEffect.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/stubs/common.h>

#include <set>
#include <string>

namespace TS50
{

namespace
{

// Names already reported during one load, each with its kind.
class TMissingNames
{
public:
    explicit TMissingNames(const TString& fileName) : mFileName(fileName) {}

    void Report(const char* kind, const std::string& name)
    {
        // Kind and name are joined by a newline, so a mesh and a texture sharing a name are both
        // reported; a key already in the set is skipped silently.
        if (!mReported.insert(std::string(kind) + '\n' + name).second)
            return;
        DebugLog(TString::Format("K3D file \"%s\": %s \"%s\" is missing; built without it",
                                 mFileName.CStr(), kind, name.c_str()));
    }

private:
    TString mFileName;
    std::set<std::string> mReported;
};

// Walks a mesh entry's effect messages beside the effects built from them: a texture the
// message names that its effect did not get is missing.
void ReportMissingTextures(const TsProtoBuf::Effect& first, const TEffect* effect,
                           TMissingNames& missing)
{
    // Messages and effects advance in step, and the walk ends when either chain ends, so extra
    // links on one side go unchecked.
    for (const TsProtoBuf::Effect* message = &first; effect && message;
         effect = effect->GetNext().get())
    {
        // The toon test comes first, so an effect that answers to both kinds is checked against
        // its toon message.
        if (effect->IsKindOf(TToonShadingEffect::ClassId()))
        {
            const auto* toon = static_cast<const TToonShadingEffect*>(effect);
            const TsProtoBuf::ToonShadingEffect& names = message->toon_shading_effect();
            if (names.has_texture() && !toon->GetTexture())
                missing.Report("texture", names.texture());
            if (names.has_toon_texture() && !toon->GetToonTexture())
                missing.Report("texture", names.toon_texture());
        }
        else if (effect->IsKindOf(TBasicEffect::ClassId()))
        {
            const TsProtoBuf::BasicEffect& basic = message->basic_effect();
            if (basic.has_texture() && !effect->GetTexture())
                missing.Report("texture", basic.texture());
        }
        message = message->has_next_effect() ? &message->next_effect() : nullptr;
    }
}

// The meshes a model's entries name that the file does not give, and the textures their
// effects miss.
void ReportMissingNames(const TString& baseName, const TsProtoBuf::Model& message, TModel& model,
                        TMissingNames& missing)
{
    // The model holds one entry for each entry of the message whose mesh was found, in order.
    TModel::TMeshDataList& entries = model.GetMeshDataList();
    // built moves on only when a message entry's mesh is found, mirroring BuildMeshDataList, which
    // skips entries without a mesh; this keeps message entry and built entry paired. Example:
    // entries A, B, C with B missing give built entries A and C, and C's message is compared with
    // the second built entry.
    auto built = entries.Begin();
    for (const TsProtoBuf::Model_MeshData& entry : message.meshes())
    {
        if (!FindContainerMesh(baseName, TString(entry.mesh_name().c_str())))
        {
            missing.Report("mesh", entry.mesh_name());
            continue;
        }
        // Stops if the model holds fewer entries than the meshes found, rather than stepping past
        // the list's end.
        if (built == entries.End())
            break;
        if (entry.has_effect())
            ReportMissingTextures(entry.effect(), built->effect.get(), missing);
        ++built;
    }
}

} // namespace

TClassId TK3dFile::ClassId()
{
    return reinterpret_cast<TClassId>(&TK3dFile::ClassId);
}

bool TK3dFile::Load()
{
    // A finished or failed load answers from its state without touching the file.
    if (GetLoadState() != kNotLoaded)
        return GetLoadState() == kLoaded;
    // The lists were already filled by an earlier load, so only the state is restored.
    if (mFilled.load())
    {
        SetLoadState(kLoaded);
        return true;
    }
    if (mFileName.IsEmpty())
        return false;
    // The message tree lives only while the objects are built: made in one arena, it is
    // freed in one go instead of message by message.
    google::protobuf::Arena arena;
    auto* file = google::protobuf::Arena::CreateMessage<TsProtoBuf::K3dFile>(&arena);
    {
        // The byte buffer lives in this inner scope, so it is freed before the objects are built
        // and only the parsed tree stays in memory.
        std::string bytes;
        GOOGLE_PROTOBUF_VERIFY_VERSION;
        if (!ReadFile(bytes) || !ParseK3dFile(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              bytes.size(), *file, mFileName))
        {
            SetLoadState(kFailed);
            return false;
        }
    }
    // mFilled is set only after BuildObjects returns, and the state after that, so the state turns
    // to loaded only once the lists are complete.
    BuildObjects(*file);
    mFilled.store(true);
    SetLoadState(kLoaded);
    return true;
}

bool TK3dFile::ReadFile(std::string& bytes) const
{
    TFile file;
    if (!file.Open(mFileName, kFileRead))
    {
        LogK3dNotLoaded(mFileName, "cannot be opened");
        return false;
    }
    const int size = file.GetSize();
    if (size < 0 || !CheckK3dFileSize(size_t(size), mFileName))
        return false;
    bytes.resize(size_t(size));
    // An empty file skips the read and leaves bytes empty for the parser to judge.
    if (size > 0 && file.Read(bytes.data(), size) != size)
    {
        LogK3dNotLoaded(mFileName, "shorter than its size");
        return false;
    }
    return true;
}

void TK3dFile::BuildObjects(const TsProtoBuf::K3dFile& file)
{
    const TString baseName = GetBaseName();
    // Each builder returns empty for a message it refuses; that object is left out and the rest of
    // its list still loads.
    for (const TsProtoBuf::SkeletalAnimation& message : file.animations())
        if (std::shared_ptr<TAnimation> animation =
                TSkeletalAnimation::CreateFromProto(baseName, message))
            mAnimations.PushBack(animation);
    for (const TsProtoBuf::Camera& message : file.cameras())
        if (std::shared_ptr<TCamera> camera = TCamera::CreateFromProto(baseName, message))
            mCameras.PushBack(camera);
    for (const TsProtoBuf::Mesh& message : file.meshes())
        if (std::shared_ptr<TMesh> mesh = TMesh::CreateFromProto(baseName, message))
            mMeshes.PushBack(mesh);
    for (const TsProtoBuf::Skin& message : file.skins())
        if (std::shared_ptr<TMesh> skin = TSkinMesh::CreateFromProto(baseName, message))
            mMeshes.PushBack(skin);
    // One record serves the whole file, so a name missing from several models is logged once.
    TMissingNames missing(mFileName);
    for (const TsProtoBuf::Model& message : file.models())
    {
        if (!message.has_skeleton())
        {
            DebugLog(TString::Format("K3D file \"%s\": model \"%s\" has no skeleton; not built",
                                     mFileName.CStr(), message.name().c_str()));
            continue;
        }
        std::shared_ptr<TModel> model = TModel::CreateFromProto(baseName, message);
        if (!model)
            continue;
        mModels.PushBack(model);
        ReportMissingNames(baseName, message, *model, missing);
    }
}

} // namespace TS50
