// The geometry pass: each primitive element of each mesh becomes one welded mesh.

#include "core/files/TAssetManager.h"
#include "core/model3d/collada/DaeText.h"
#include "core/model3d/collada/TDaeReader.h"
#include "core/platform/Log.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace TS50
{

namespace
{

// Marks an input a vertex does not have, in the weld key and as the vertex offset.
constexpr int32_t kAbsent = INT32_MIN;
// 16-bit indices reach this many vertices.
constexpr size_t kMaxVertices = 65536;

struct TPrimitiveKind
{
    const char* element;
    int type;
};

// Read in this order within a mesh; polygon lists are not read.
constexpr std::array<TPrimitiveKind, 5> kPrimitiveKinds = {{
    {"triangles", TDaePrimitiveMesh::kTriangleList},
    {"trifans", TDaePrimitiveMesh::kTriangleFan},
    {"tristrips", TDaePrimitiveMesh::kTriangleStrip},
    {"lines", TDaePrimitiveMesh::kLineList},
    {"linestrip", TDaePrimitiveMesh::kLineStrip},
}};

// The index count of "count" primitives of c inputs each.
int64_t ExpectedIndexCount(int type, int64_t n, int64_t c)
{
    switch (type)
    {
    case TDaePrimitiveMesh::kTriangleList:
        return 3 * c * n;
    case TDaePrimitiveMesh::kTriangleFan:
    case TDaePrimitiveMesh::kTriangleStrip:
        return c * (n + 2);
    case TDaePrimitiveMesh::kLineList:
        return 2 * c * n;
    default:
        return c * (n + 1);
    }
}

// A colour component as a byte's worth of the unit range; the document may hold anything.
float UnitRange(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

// The inputs of one primitive element that the weld reads.
struct TDaeReader::TPrimitive
{
    int32_t vertexOffset = kAbsent;
    // By set; a set without a known source is passed over.
    std::map<int32_t, TInput> texCoords;
    TInput normal;
    TInput color;
    // Every input element counts, used or not.
    int32_t inputCount = 0;
};

bool TDaeReader::ReadGeometries()
{
    const TiXmlElement* library = mRoot->FirstChildElement("library_geometries");
    if (!library)
        return true;
    bool ok = true;
    for (const TiXmlElement* geometry = library->FirstChildElement("geometry"); geometry;
         geometry = geometry->NextSiblingElement("geometry"))
    {
        const TString id(DaeAttribute(geometry, "id"));
        for (const TiXmlElement* mesh = geometry->FirstChildElement("mesh"); mesh;
             mesh = mesh->NextSiblingElement("mesh"))
        {
            // Sources are read for every later pass too; their result counts for the load.
            for (const TiXmlElement* source = mesh->FirstChildElement("source"); source;
                 source = source->NextSiblingElement("source"))
                ok = mSources.ReadSource(source) && ok;

            const TDaeAccessor* positions = nullptr;
            for (const TiXmlElement* vertices = mesh->FirstChildElement("vertices"); vertices;
                 vertices = vertices->NextSiblingElement("vertices"))
                for (const TiXmlElement* input = vertices->FirstChildElement("input"); input;
                     input = input->NextSiblingElement("input"))
                    if (TString(DaeAttribute(input, "semantic")) == "POSITION")
                        positions = mSources.FindFloatAccessor(
                            DaeReference(DaeAttribute(input, "source")));

            for (const TPrimitiveKind& kind : kPrimitiveKinds)
                for (const TiXmlElement* element = mesh->FirstChildElement(kind.element);
                     element; element = element->NextSiblingElement(kind.element))
                    ok = ReadPrimitive(id, element, kind.type, positions) && ok;
        }
    }
    return ok;
}

bool TDaeReader::ReadPrimitive(const TString& geometryId, const TiXmlElement* element, int type,
                               const TDaeAccessor* positions)
{
    TPrimitive primitive;
    for (const TiXmlElement* input = element->FirstChildElement("input"); input;
         input = input->NextSiblingElement("input"))
    {
        ++primitive.inputCount;
        const TString semantic(DaeAttribute(input, "semantic"));
        const int32_t offset = DaeIntAttribute(input, "offset");
        const int32_t set = DaeIntAttribute(input, "set");
        const TDaeAccessor* accessor =
            mSources.FindFloatAccessor(DaeReference(DaeAttribute(input, "source")));
        if (semantic == "VERTEX")
            primitive.vertexOffset = offset;
        else if (semantic == "TEXCOORD" && set >= 0)
            primitive.texCoords[set] = TInput{accessor, offset};
        else if (semantic == "NORMAL" && set <= 0)
            primitive.normal = TInput{accessor, offset};
        else if (semantic == "COLOR" && set <= 0)
            primitive.color = TInput{accessor, offset};
    }

    const int64_t expected = ExpectedIndexCount(type, DaeIntAttribute(element, "count"),
                                                primitive.inputCount);
    const TiXmlElement* p = element->FirstChildElement("p");
    // A list shorter than its count says is read as far as it goes: the primitives it cannot
    // complete are left out rather than made up from index 0.
    std::vector<int32_t> indexList;
    if (p && expected > 0)
        indexList = DaeReadInts(DaeText(p), static_cast<int32_t>(std::min<int64_t>(
                                                expected, INT32_MAX)));
    if (indexList.empty())
        return false;

    auto mesh = std::make_shared<TDaePrimitiveMesh>();
    mesh->name = geometryId;
    mesh->primitiveType = type;
    if (primitive.normal.accessor && primitive.color.accessor)
        primitive.color = TInput();
    mesh->colored = primitive.color.accessor != nullptr;

    // Offsets and indices come from the document: one outside its group or its source makes
    // the primitive unreadable instead of reading beside the lists.
    const char* problem = nullptr;
    const int64_t c = primitive.inputCount;
    auto checkOffset = [&](const TInput& input) {
        if (input.accessor && (input.offset < 0 || input.offset >= c))
            problem = "an input offset outside its index group";
    };
    if (positions && (primitive.vertexOffset < 0 || primitive.vertexOffset >= c))
        problem = "an input offset outside its index group";
    checkOffset(primitive.normal);
    checkOffset(primitive.color);
    for (const auto& [set, input] : primitive.texCoords)
        checkOffset(input);
    if (!problem)
        problem = Weld(primitive, indexList, positions, mesh.get());
    if (problem)
    {
        DebugLog(TString::Format("ERROR: Collada geometry %s has %s.", geometryId.CStr(),
                                 problem));
        return false;
    }

    mesh->registeredName = RegistrationName(geometryId);
    mEntriesByGeometry[geometryId].push_back(
        TDaeMeshEntry{mesh, TString(DaeAttribute(element, "material")), TString(), TString()});
    mMeshes.push_back(std::move(mesh));
    return true;
}

const char* TDaeReader::Weld(const TPrimitive& primitive, const std::vector<int32_t>& indexList,
                             const TDaeAccessor* positions, TDaePrimitiveMesh* mesh) const
{
    const TInput* texCoord = nullptr;
    for (const auto& [set, input] : primitive.texCoords)
        if (input.accessor)
        {
            texCoord = &input;
            break;
        }
    const TInput& second = mesh->colored ? primitive.color : primitive.normal;
    const TDaeAccessor* secondAccessor = second.accessor;

    const size_t c = static_cast<size_t>(primitive.inputCount);
    size_t groups = indexList.size() / c;
    // A list cut short ends on the last whole triangle or line.
    if (mesh->primitiveType == TDaePrimitiveMesh::kTriangleList)
        groups -= groups % 3;
    else if (mesh->primitiveType == TDaePrimitiveMesh::kLineList)
        groups -= groups % 2;
    if (groups == 0)
        return "fewer indices than one primitive needs";
    if (mesh->colored)
        mesh->coloredVertices.reserve(std::min(groups, kMaxVertices));
    else
        mesh->litVertices.reserve(std::min(groups, kMaxVertices));
    mesh->indices.reserve(groups);

    // An index must name an element its accessor holds.
    auto indexAt = [&](size_t group, const TDaeAccessor* accessor, int32_t offset,
                       int32_t* index) {
        if (!accessor)
        {
            *index = kAbsent;
            return true;
        }
        *index = indexList[group * c + static_cast<size_t>(offset)];
        return *index >= 0 && *index < accessor->count;
    };

    std::map<std::tuple<int32_t, int32_t, int32_t>, uint16_t> welded;
    for (size_t i = 0; i < groups; ++i)
    {
        int32_t position = kAbsent;
        int32_t other = kAbsent;
        int32_t uv = kAbsent;
        if (!indexAt(i, positions, primitive.vertexOffset, &position) ||
            !indexAt(i, secondAccessor, second.offset, &other) ||
            !indexAt(i, texCoord ? texCoord->accessor : nullptr,
                     texCoord ? texCoord->offset : 0, &uv))
            return "an index outside its source";

        const auto key = std::make_tuple(position, other, uv);
        auto found = welded.find(key);
        if (found == welded.end())
        {
            const size_t number = static_cast<size_t>(mesh->VertexCount());
            if (number == kMaxVertices)
                return "more vertices in one primitive than 16-bit indices reach";
            found = welded.emplace(key, static_cast<uint16_t>(number)).first;
            mesh->positionRemap[position].push_back(static_cast<int32_t>(number));

            float xyz[3] = {};
            for (int k = 0; k < 3; ++k)
                xyz[k] = positions ? mUnitScale * positions->GetFloat(position, k) : 0.0f;
            float u = 0.0f;
            float v = 0.0f;
            if (texCoord)
            {
                const TDaeAccessor& t = *texCoord->accessor;
                u = t.ComponentCount() >= 1 ? t.GetFloat(uv, 0) : 0.0f;
                v = t.ComponentCount() >= 2 ? 1.0f - t.GetFloat(uv, 1) : 0.0f;
            }
            auto secondValue = [&](int k) {
                return secondAccessor ? secondAccessor->GetFloat(other, k) : 0.0f;
            };
            if (mesh->colored)
            {
                TColoredVertex vertex;
                vertex.x = xyz[0], vertex.y = xyz[1], vertex.z = xyz[2];
                vertex.color.SetFromColor(TColor(UnitRange(secondValue(0)),
                                                 UnitRange(secondValue(1)),
                                                 UnitRange(secondValue(2)), 0.0f));
                vertex.u = u, vertex.v = v;
                mesh->coloredVertices.push_back(vertex);
            }
            else
            {
                TLitVertex vertex;
                vertex.x = xyz[0], vertex.y = xyz[1], vertex.z = xyz[2];
                vertex.nx = secondValue(0), vertex.ny = secondValue(1), vertex.nz = secondValue(2);
                vertex.u = u, vertex.v = v;
                mesh->litVertices.push_back(vertex);
            }
        }
        mesh->indices.push_back(found->second);
    }
    return nullptr;
}

TString TDaeReader::RegistrationName(const TString& id)
{
    TAssetManager* manager = TAssetManager::Instance();
    TString name = id;
    while (mNamesTaken.count(name) || (manager && manager->FindAsset(name)))
        name += TString("_");
    mNamesTaken[name] = true;
    return name;
}

} // namespace TS50
