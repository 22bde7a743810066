// Skin controllers: each mesh of a skinned geometry wrapped in a skin mesh with at most four
// weighted joints per vertex. A controller is built when a scene first instances it.

#include "core/model3d/TSkinMesh.h"
#include "core/model3d/collada/DaeText.h"
#include "core/model3d/collada/TDaeReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace TS50
{

namespace
{

// The joint of a record slot that names no joint: the bind shape itself.
constexpr uint16_t kBindShape = kBindShapeBone;

struct TInfluence
{
    float weight;
    uint16_t joint;
};

// Larger weights first; of equal weights the larger joint (so the bind shape) first.
bool Stronger(const TInfluence& a, const TInfluence& b)
{
    return a.weight != b.weight ? a.weight > b.weight : a.joint > b.joint;
}

TSkinVertex DefaultRecord()
{
    TSkinVertex record;
    for (int k = 0; k < 4; ++k)
    {
        record.boneIndices[k] = kBindShape;
        record.weights[k] = k == 0 ? 1.0f : 0.0f;
    }
    return record;
}

// The number of elements of an accessor whose values lie in its array: a count larger than
// the array is no reason to allocate.
int64_t ElementsHeld(const TDaeAccessor& accessor, size_t arraySize)
{
    if (accessor.count <= 0 || accessor.stride <= 0 || accessor.offset < 0)
        return 0;
    const int64_t size = static_cast<int64_t>(arraySize) - accessor.offset;
    const int64_t held = size <= 0 ? 0 : (size + accessor.stride - 1) / accessor.stride;
    return std::min<int64_t>(accessor.count, held);
}

// What a skin says about its joints and weights, read once for all meshes of its geometry.
struct TSkinData
{
    std::vector<TMat4> bindMatrices;
    std::vector<TString> jointNames;
    // Per source position: its influences, strongest first, at most four.
    std::vector<std::vector<TInfluence>> influences;
};

// Where the joint and weight indices sit in each group of a "v" list, and the group's size.
struct TWeightLayout
{
    int64_t jointPlace = -1;
    int64_t weightPlace = -1;
    int64_t inputCount = 0;
};

// The inverse bind matrices, each times the bind shape. The unit scales where the joint sits,
// not how the matrix turns or scales.
std::vector<TMat4> BindMatrices(const TDaeAccessor& inverseBinds, const TMat4& bindShape,
                                float unitScale)
{
    std::vector<TMat4> matrices;
    const int64_t matrixCount = ElementsHeld(inverseBinds, inverseBinds.floats->size());
    matrices.reserve(static_cast<size_t>(matrixCount));
    for (int64_t j = 0; j < matrixCount; ++j)
    {
        TMat4 m = inverseBinds.GetMatrix(j);
        if (unitScale != 1.0f)
        {
            m = m.Inverse();
            DaeScaleTranslation(m, unitScale);
            m = m.Inverse();
        }
        matrices.push_back(m * bindShape);
    }
    return matrices;
}

// Per source position its joint and weight pairs from the "vcount" and "v" lists, strongest
// first, at most four.
std::vector<std::vector<TInfluence>> ReadInfluences(const std::vector<int32_t>& vcount,
                                                    const std::vector<int32_t>& v,
                                                    const TWeightLayout& layout, int64_t jointCount,
                                                    const TDaeAccessor& weights)
{
    const int64_t vSize = static_cast<int64_t>(v.size());
    std::vector<std::vector<TInfluence>> influences(vcount.size());
    int64_t start = 0;
    for (size_t position = 0; position < vcount.size() && start < vSize; ++position)
    {
        const int64_t n = std::max(0, vcount[position]);
        std::vector<TInfluence>& pairs = influences[position];
        for (int64_t m = 0; m < n; ++m)
        {
            const int64_t group = start + m * layout.inputCount;
            // A count that runs past the list ends the pairs there.
            if (group + std::max(layout.jointPlace, layout.weightPlace) >= vSize)
                break;
            const int32_t joint = v[static_cast<size_t>(group + layout.jointPlace)];
            const int32_t weightIndex =
                layout.weightPlace < 0 ? -1 : v[static_cast<size_t>(group + layout.weightPlace)];
            // Indices that name no joint or no weight drop their pair.
            if ((joint != -1 && (joint < 0 || joint >= jointCount)) || weightIndex < 0 ||
                weightIndex >= weights.count)
                continue;
            const float weight = weights.GetFloat(weightIndex, 0);
            if (!std::isfinite(weight))
                continue;
            pairs.push_back(TInfluence{weight, static_cast<uint16_t>(joint)});
        }
        std::sort(pairs.begin(), pairs.end(), Stronger);
        if (pairs.size() > 4)
            pairs.resize(4);
        start += n * layout.inputCount;
    }
    return influences;
}

// The record of one position's influences, the weights scaled to add up to one.
TSkinVertex RecordOf(const std::vector<TInfluence>& pairs)
{
    TSkinVertex record = DefaultRecord();
    float sum = 0.0f;
    for (size_t k = 0; k < pairs.size(); ++k)
    {
        record.boneIndices[k] = pairs[k].joint;
        record.weights[k] = pairs[k].weight;
        sum += pairs[k].weight;
    }
    // Weights that cancel out are kept as they are rather than divided by nothing.
    if (sum != 0.0f)
        for (size_t k = 0; k < pairs.size(); ++k)
            record.weights[k] /= sum;
    return record;
}

// Every vertex welded from a position takes that position's record; the others keep the bind
// shape.
std::vector<TSkinVertex> SkinRecords(const TSkinData& data, int vertexCount,
                                     const TDaeReader::TPositionRemap& remap)
{
    std::vector<TSkinVertex> records(static_cast<size_t>(std::max(vertexCount, 0)),
                                     DefaultRecord());
    for (const auto& [position, vertices] : remap)
    {
        if (position < 0 || static_cast<size_t>(position) >= data.influences.size())
            continue;
        const std::vector<TInfluence>& pairs = data.influences[static_cast<size_t>(position)];
        if (pairs.empty())
            continue;
        const TSkinVertex record = RecordOf(pairs);
        for (int32_t vertex : vertices)
            if (vertex >= 0 && vertex < vertexCount)
                records[static_cast<size_t>(vertex)] = record;
    }
    return records;
}

} // namespace

bool TDaeReader::GetControllerEntries(const TString& controllerId, const TString& skeletonRoot,
                                      TEntries* out)
{
    auto built = mEntriesByController.find(controllerId);
    if (built == mEntriesByController.end())
    {
        const TiXmlElement* controller = nullptr;
        for (const TiXmlElement* library = mRoot->FirstChildElement("library_controllers");
             library && !controller; library = library->NextSiblingElement("library_controllers"))
            for (const TiXmlElement* candidate = library->FirstChildElement("controller");
                 candidate && !controller; candidate = candidate->NextSiblingElement("controller"))
                if (TString(DaeAttribute(candidate, "id")) == controllerId)
                    controller = candidate;
        if (!controller)
            return false;
        // A controller that builds nothing is not tried again on its next instance.
        mEntriesByController[controllerId];
        mOk = BuildController(controller, controllerId) && mOk;
        built = mEntriesByController.find(controllerId);
    }
    for (TDaeMeshEntry entry : built->second)
    {
        entry.skeletonRoot = skeletonRoot;
        out->push_back(std::move(entry));
    }
    return !built->second.empty();
}

bool TDaeReader::BuildController(const TiXmlElement* controller, const TString& controllerId)
{
    // A morph or any other controller kind builds nothing.
    const TiXmlElement* skin = controller->FirstChildElement("skin");
    if (!skin)
        return true;
    const auto geometry = mEntriesByGeometry.find(DaeReference(DaeAttribute(skin, "source")));
    if (geometry == mEntriesByGeometry.end())
        return true;
    // The entries are copied: building adds nothing to them, but keeps no reference either.
    const TEntries wrapped = geometry->second;
    bool ok = true;
    for (const TDaeMeshEntry& entry : wrapped)
        ok = BuildSkinMesh(skin, controllerId, entry) && ok;
    return ok;
}

bool TDaeReader::BuildSkinMesh(const TiXmlElement* skin, const TString& controllerId,
                               const TDaeMeshEntry& wrapped)
{
    bool ok = true;
    for (const TiXmlElement* source = skin->FirstChildElement("source"); source;
         source = source->NextSiblingElement("source"))
        ok = mSources.ReadSource(source) && ok;

    const TiXmlElement* bindShapeElement = skin->FirstChildElement("bind_shape_matrix");
    const TMat4 bindShape =
        bindShapeElement ? DaeReadMatrix(DaeText(bindShapeElement), mUnitScale) : TMat4();

    // Inputs of the weights are taken by their place among the inputs, not by their offset.
    const TiXmlElement* weightsElement = skin->FirstChildElement("vertex_weights");
    if (!weightsElement)
        return ok;
    TWeightLayout layout;
    const TDaeAccessor* weights = nullptr;
    for (const TiXmlElement* input = weightsElement->FirstChildElement("input"); input;
         input = input->NextSiblingElement("input"), ++layout.inputCount)
    {
        const TString semantic(DaeAttribute(input, "semantic"));
        if (semantic == "JOINT")
            layout.jointPlace = layout.inputCount;
        else if (semantic == "WEIGHT")
        {
            weights = mSources.FindFloatAccessor(DaeReference(DaeAttribute(input, "source")));
            layout.weightPlace = layout.inputCount;
        }
    }
    const TiXmlElement* vcountElement = weightsElement->FirstChildElement("vcount");
    const TiXmlElement* vElement = weightsElement->FirstChildElement("v");
    if (!vcountElement || !vElement || layout.jointPlace < 0)
        return ok;

    const TDaeAccessor* jointNames = nullptr;
    const TDaeAccessor* inverseBinds = nullptr;
    if (const TiXmlElement* joints = skin->FirstChildElement("joints"))
        for (const TiXmlElement* input = joints->FirstChildElement("input"); input;
             input = input->NextSiblingElement("input"))
        {
            const TString semantic(DaeAttribute(input, "semantic"));
            const TString source = DaeReference(DaeAttribute(input, "source"));
            if (semantic == "JOINT")
                jointNames = mSources.FindNameAccessor(source);
            else if (semantic == "INV_BIND_MATRIX")
                inverseBinds = mSources.FindFloatAccessor(source);
        }
    // A matrix is sixteen numbers: fewer would leave every bone's matrix made up.
    if (!inverseBinds || !weights || inverseBinds->ComponentCount() < 16 || !inverseBinds->floats)
        return ok;

    TSkinData data;
    data.bindMatrices = BindMatrices(*inverseBinds, bindShape, mUnitScale);
    if (jointNames && jointNames->names)
    {
        const int64_t names = ElementsHeld(*jointNames, jointNames->names->size());
        for (int64_t j = 0; j < names; ++j)
            data.jointNames.push_back(jointNames->GetName(j, 0));
    }
    const std::vector<int32_t> v = DaeReadInts(DaeText(vElement), INT32_MAX);
    const std::vector<int32_t> vcount =
        DaeReadInts(DaeText(vcountElement), std::max(0, DaeIntAttribute(weightsElement, "count")));
    data.influences =
        ReadInfluences(vcount, v, layout, static_cast<int64_t>(data.jointNames.size()), *weights);
    const std::vector<TSkinVertex> records =
        SkinRecords(data, wrapped.mesh->GetVertexCount(), GetPositionRemap(wrapped.mesh.get()));

    auto skinMesh = std::make_shared<TSkinMesh>(controllerId, wrapped.mesh, records,
                                                data.bindMatrices, data.jointNames);
    Register(controllerId, skinMesh);
    mEntriesByController[controllerId].push_back(
        TDaeMeshEntry{skinMesh, wrapped.material, TString(), TString()});
    mMeshes.push_back(std::move(skinMesh));
    return ok;
}

} // namespace TS50
