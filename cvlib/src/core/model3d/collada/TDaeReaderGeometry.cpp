// The geometry pass: each primitive element of each mesh becomes one welded mesh.

#include "core/files/TAssetManager.h"
#include "core/model3d/TMeshImpl.h"
#include "core/model3d/collada/DaeText.h"
#include "core/model3d/collada/TDaeReader.h"
#include "core/platform/Log.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>

namespace TS50
{

namespace
{

// Marks an input a vertex does not have, in the weld key and as the vertex offset.
constexpr int32_t kAbsent = INT32_MIN;
// 16-bit indices reach this many vertices.
constexpr size_t kMaxVertices = 65536;

// The engine's primitive types.
constexpr int kLineList = 2;
constexpr int kLineStrip = 3;
constexpr int kTriangleList = 4;
constexpr int kTriangleStrip = 5;
constexpr int kTriangleFan = 6;

struct TPrimitiveKind
{
    const char* element;
    int type;
};

// Read in this order within a mesh.
constexpr std::array<TPrimitiveKind, 5> kPrimitiveKinds = {{
    {"triangles", kTriangleList},
    {"trifans", kTriangleFan},
    {"tristrips", kTriangleStrip},
    {"lines", kLineList},
    {"linestrip", kLineStrip},
}};

// Primitive elements this reader does not read; a geometry holding them says so.
constexpr const char* kUnreadKinds[] = {"polylist", "polygons"};

// The index count of "count" primitives of groups of `stride` indices.
int64_t ExpectedIndexCount(int type, int64_t n, int64_t stride)
{
    switch (type)
    {
    case kTriangleList:
        return 3 * stride * n;
    case kTriangleFan:
    case kTriangleStrip:
        return stride * (n + 2);
    case kLineList:
        return 2 * stride * n;
    default:
        return stride * (n + 1);
    }
}

// The groups of one strip or fan in the order of a triangle list; a strip's odd triangles
// swap two corners so that all keep the strip's winding.
void AppendAsTriangleList(const std::vector<int32_t>& groups, size_t stride, bool fan,
                          std::vector<int32_t>* list)
{
    const size_t count = groups.size() / stride;
    auto append = [&](size_t group)
    {
        list->insert(list->end(), groups.begin() + static_cast<ptrdiff_t>(group * stride),
                     groups.begin() + static_cast<ptrdiff_t>((group + 1) * stride));
    };
    for (size_t i = 2; i < count; ++i)
    {
        if (fan)
            append(0), append(i - 1), append(i);
        else if (i % 2 == 0)
            append(i - 2), append(i - 1), append(i);
        else
            append(i - 1), append(i - 2), append(i);
    }
}

// A colour component as a byte's worth of the unit range; the document may hold anything.
float UnitRange(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

// The inputs of one primitive element that the weld reads; also those of a mesh's
// "vertices", which every primitive reads at the index of its VERTEX input.
struct TDaeReader::TPrimitive
{
    const TDaeAccessor* positions = nullptr;
    int32_t vertexOffset = kAbsent;
    // By set; a set without a known source is passed over.
    std::map<int32_t, TInput> texCoords;
    TInput normal;
    TInput color;
    // Indices per vertex: the largest offset of any input, plus one. Inputs may share an
    // offset, so this is not the number of inputs.
    int64_t stride = 0;

    // Files an input under its semantic; VERTEX, POSITION and other semantics are not taken
    // here.
    void Take(const TString& semantic, int32_t set, const TInput& input)
    {
        if (semantic == "TEXCOORD" && set >= 0)
            texCoords[set] = input;
        else if (semantic == "NORMAL" && set <= 0)
            normal = input;
        else if (semantic == "COLOR" && set <= 0)
            color = input;
    }

    // The inputs of the mesh's "vertices", at the index of the VERTEX input, wherever the
    // primitive has no known source of its own for them.
    void TakeVertexInputs(const TPrimitive& vertices)
    {
        positions = vertices.positions;
        if (vertexOffset == kAbsent)
            return;
        auto inherit = [&](TInput& own, const TInput& shared)
        {
            if (!own.accessor && shared.accessor)
                own = TInput{shared.accessor, vertexOffset};
        };
        inherit(normal, vertices.normal);
        inherit(color, vertices.color);
        for (const auto& [set, input] : vertices.texCoords)
            inherit(texCoords[set], input);
    }
};

// What one primitive element welds into: the vertices of one format, 16-bit indices and the
// vertices made from each source position.
struct TDaeReader::TWelded
{
    int type = kTriangleList;
    bool colored = false;
    std::vector<TLitVertex> lit;
    std::vector<TColoredVertex> coloredVertices;
    std::vector<uint16_t> indices;
    TPositionRemap remap;

    size_t VertexCount() const { return colored ? coloredVertices.size() : lit.size(); }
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
            ok = ReadMesh(id, mesh) && ok;
    }
    return ok;
}

bool TDaeReader::ReadMesh(const TString& geometryId, const TiXmlElement* mesh)
{
    // Sources are read for every later pass too; their result counts for the load.
    bool ok = true;
    for (const TiXmlElement* source = mesh->FirstChildElement("source"); source;
         source = source->NextSiblingElement("source"))
        ok = mSources.ReadSource(source) && ok;

    // Normals, texture coordinates and colours may sit beside the positions; the last input of
    // a semantic wins.
    TPrimitive vertices;
    TString positionSource;
    bool positionNamed = false;
    for (const TiXmlElement* shared = mesh->FirstChildElement("vertices"); shared;
         shared = shared->NextSiblingElement("vertices"))
        for (const TiXmlElement* input = shared->FirstChildElement("input"); input;
             input = input->NextSiblingElement("input"))
        {
            const TString semantic(DaeAttribute(input, "semantic"));
            const TString source = DaeReference(DaeAttribute(input, "source"));
            const TDaeAccessor* accessor = mSources.FindFloatAccessor(source);
            if (semantic == "POSITION")
            {
                vertices.positions = accessor;
                positionSource = source;
                positionNamed = true;
            }
            else
                vertices.Take(semantic, DaeIntAttribute(input, "set"), TInput{accessor, 0});
        }
    // Without its positions every vertex would sit at the origin.
    if (positionNamed && !vertices.positions)
    {
        DebugLog(TString::Format("ERROR: Collada geometry %s: its POSITION input names no known "
                                 "source \"%s\"; the geometry is left out.",
                                 geometryId.CStr(), positionSource.CStr()));
        return false;
    }

    for (const TPrimitiveKind& kind : kPrimitiveKinds)
        for (const TiXmlElement* element = mesh->FirstChildElement(kind.element); element;
             element = element->NextSiblingElement(kind.element))
            ok = ReadPrimitive(geometryId, element, kind.type, vertices) && ok;

    std::string unread;
    for (const char* kind : kUnreadKinds)
        if (mesh->FirstChildElement(kind))
            unread += unread.empty() ? kind : std::string(" and ") + kind;
    if (!unread.empty())
        DebugLog(TString::Format("Collada geometry %s: %s elements are not read; their faces "
                                 "are left out.",
                                 geometryId.CStr(), unread.c_str()));
    return ok;
}

std::vector<int32_t> TDaeReader::ReadIndexList(const TiXmlElement* element, int64_t stride,
                                               int* type) const
{
    std::vector<int32_t> indexList;
    if (*type != kTriangleStrip && *type != kTriangleFan)
    {
        const int64_t expected =
            ExpectedIndexCount(*type, DaeIntAttribute(element, "count"), stride);
        const TiXmlElement* p = element->FirstChildElement("p");
        // A list shorter than its count says is read as far as it goes: the primitives it
        // cannot complete are left out rather than made up from index 0.
        if (p && expected > 0)
            indexList = DaeReadInts(DaeText(p),
                                    static_cast<int32_t>(std::min<int64_t>(expected, INT32_MAX)));
        return indexList;
    }

    // Every "p" of a strip or fan element is a strip or fan of its own, read whole. One is
    // drawn as it is (but for a strip whose normals are computed); several are joined into one
    // triangle list.
    std::vector<std::vector<int32_t>> lists;
    for (const TiXmlElement* p = element->FirstChildElement("p"); p; p = p->NextSiblingElement("p"))
    {
        std::vector<int32_t> list = DaeReadInts(DaeText(p), INT32_MAX);
        list.resize(list.size() - list.size() % static_cast<size_t>(stride));
        if (!list.empty())
            lists.push_back(std::move(list));
    }
    if (lists.size() == 1)
        return std::move(lists[0]);
    for (const std::vector<int32_t>& list : lists)
        AppendAsTriangleList(list, static_cast<size_t>(stride), *type == kTriangleFan, &indexList);
    *type = kTriangleList;
    return indexList;
}

bool TDaeReader::ReadPrimitive(const TString& geometryId, const TiXmlElement* element, int type,
                               const TPrimitive& vertexInputs)
{
    TPrimitive primitive;
    bool negativeOffset = false;
    for (const TiXmlElement* input = element->FirstChildElement("input"); input;
         input = input->NextSiblingElement("input"))
    {
        const TString semantic(DaeAttribute(input, "semantic"));
        const int32_t offset = DaeIntAttribute(input, "offset");
        const int32_t set = DaeIntAttribute(input, "set");
        negativeOffset = negativeOffset || offset < 0;
        primitive.stride = std::max<int64_t>(primitive.stride, int64_t(offset) + 1);
        const TDaeAccessor* accessor =
            mSources.FindFloatAccessor(DaeReference(DaeAttribute(input, "source")));
        if (semantic == "VERTEX")
            primitive.vertexOffset = offset;
        else
            primitive.Take(semantic, set, TInput{accessor, offset});
    }
    if (primitive.stride == 0)
        return false;
    primitive.TakeVertexInputs(vertexInputs);
    const TDaeAccessor* positions = primitive.positions;

    std::vector<int32_t> indexList = ReadIndexList(element, primitive.stride, &type);
    if (indexList.empty())
        return false;

    TWelded welded;
    if (primitive.normal.accessor && primitive.color.accessor)
        primitive.color = TInput();
    welded.colored = primitive.color.accessor != nullptr;
    // The mesh computes a strip's normals without alternating its winding, which lights every
    // other face from behind: a strip whose normals are computed is drawn as its faces' list.
    if (type == kTriangleStrip && !welded.colored && !primitive.normal.accessor &&
        indexList.size() >= 3 * static_cast<size_t>(primitive.stride))
    {
        std::vector<int32_t> faces;
        AppendAsTriangleList(indexList, static_cast<size_t>(primitive.stride), false, &faces);
        indexList = std::move(faces);
        type = kTriangleList;
    }
    welded.type = type;

    const char* problem = nullptr;
    if (negativeOffset || (positions && primitive.vertexOffset == kAbsent))
        problem = "an input offset outside its index group";
    else
        problem = Weld(primitive, indexList, positions, &welded);
    if (problem)
    {
        DebugLog(TString::Format("ERROR: Collada geometry %s has %s.", geometryId.CStr(), problem));
        return false;
    }

    // The mesh owns an array of exactly its vertex count.
    const int count = static_cast<int>(welded.VertexCount());
    std::shared_ptr<TMesh> mesh;
    if (welded.colored)
    {
        auto* vertices = new TColoredVertex[welded.coloredVertices.size()];
        std::copy(welded.coloredVertices.begin(), welded.coloredVertices.end(), vertices);
        mesh = std::make_shared<TMeshImpl>(geometryId, vertices, count, welded.indices, type);
    }
    else
    {
        auto* vertices = new TLitVertex[welded.lit.size()];
        std::copy(welded.lit.begin(), welded.lit.end(), vertices);
        mesh = std::make_shared<TMeshImpl>(geometryId, vertices, count, welded.indices, type);
    }

    Register(geometryId, mesh);
    mEntriesByGeometry[geometryId].push_back(
        TDaeMeshEntry{mesh, TString(DaeAttribute(element, "material")), TString(), TString()});
    mPositionRemaps[mesh.get()] = std::move(welded.remap);
    mMeshes.push_back(std::move(mesh));
    return true;
}

const char* TDaeReader::Weld(const TPrimitive& primitive, const std::vector<int32_t>& indexList,
                             const TDaeAccessor* positions, TWelded* out) const
{
    const TInput* texCoord = nullptr;
    for (const auto& [set, input] : primitive.texCoords)
        if (input.accessor)
        {
            texCoord = &input;
            break;
        }
    const TInput& second = out->colored ? primitive.color : primitive.normal;
    const TDaeAccessor* secondAccessor = second.accessor;

    const size_t c = static_cast<size_t>(primitive.stride);
    size_t groups = indexList.size() / c;
    // A list cut short ends on the last whole triangle or line.
    if (out->type == kTriangleList)
        groups -= groups % 3;
    else if (out->type == kLineList)
        groups -= groups % 2;
    if (groups == 0)
        return "fewer indices than one primitive needs";
    if (out->colored)
        out->coloredVertices.reserve(std::min(groups, kMaxVertices));
    else
        out->lit.reserve(std::min(groups, kMaxVertices));
    out->indices.reserve(groups);

    // An index must name an element its accessor holds.
    auto indexAt = [&](size_t group, const TDaeAccessor* accessor, int32_t offset, int32_t* index)
    {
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
            !indexAt(i, texCoord ? texCoord->accessor : nullptr, texCoord ? texCoord->offset : 0,
                     &uv))
            return "an index outside its source";

        const auto key = std::make_tuple(position, other, uv);
        auto found = welded.find(key);
        if (found == welded.end())
        {
            const size_t number = out->VertexCount();
            if (number == kMaxVertices)
                return "more vertices in one primitive than 16-bit indices reach";
            found = welded.emplace(key, static_cast<uint16_t>(number)).first;
            out->remap[position].push_back(static_cast<int32_t>(number));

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
            auto secondValue = [&](int k)
            { return secondAccessor ? secondAccessor->GetFloat(other, k) : 0.0f; };
            if (out->colored)
            {
                TColoredVertex vertex;
                vertex.x = xyz[0], vertex.y = xyz[1], vertex.z = xyz[2];
                vertex.color.SetFromColor(TColor(UnitRange(secondValue(0)),
                                                 UnitRange(secondValue(1)),
                                                 UnitRange(secondValue(2)), 0.0f));
                vertex.u = u, vertex.v = v;
                out->coloredVertices.push_back(vertex);
            }
            else
            {
                TLitVertex vertex;
                vertex.x = xyz[0], vertex.y = xyz[1], vertex.z = xyz[2];
                vertex.nx = secondValue(0), vertex.ny = secondValue(1), vertex.nz = secondValue(2);
                vertex.u = u, vertex.v = v;
                out->lit.push_back(vertex);
            }
        }
        out->indices.push_back(found->second);
    }
    return nullptr;
}

TString TDaeReader::Register(const TString& id, const std::shared_ptr<TMesh>& mesh)
{
    TAssetManager* manager = TAssetManager::Instance();
    TString name = id;
    while (mNamesTaken.count(name) || (manager && manager->FindAsset(name)))
        name += TString("_");
    mNamesTaken[name] = true;
    mRegisteredNames[mesh.get()] = name;
    if (manager)
        manager->RegisterAsset(name, mesh, false);
    return name;
}

} // namespace TS50
