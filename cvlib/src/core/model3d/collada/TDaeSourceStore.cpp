/*
 * Reads the float, int and name arrays of "source" elements into maps keyed by array id, and
 * builds accessors that point into those stored lists, kept in three maps keyed by source id.
 * ReadSource first stores every array child, then reads the accessor, so FindArray can already see
 * them. Pointers to map values stay valid as later entries are inserted, which is what lets
 * accessors and mLastArray hold them. mLastArray lets an accessor that names its own source find
 * the array read just before it.
 */
#include "core/model3d/collada/TDaeSourceStore.h"

#include "core/model3d/collada/DaeText.h"
#include "core/platform/Log.h"

#include <tinyxml.h>

#include <cctype>
#include <string>
#include <unordered_map>

namespace TS50
{

namespace
{

const std::unordered_map<std::string, int>& ComponentTable()
{
    // Built once, on the first call, and shared by every later call.
    static const std::unordered_map<std::string, int> table = []
    {
        std::unordered_map<std::string, int> t;
        for (const char* type : {"bool2", "float2", "int2"})
            t[type] = 2;
        for (const char* type : {"bool3", "float3", "int3"})
            t[type] = 3;
        for (const char* type : {"bool4", "float4", "int4", "float2x2", "int2x2"})
            t[type] = 4;
        for (const char* type : {"float2x3", "float3x2"})
            t[type] = 6;
        t["float7"] = 7;
        for (const char* type : {"float2x4", "float4x2"})
            t[type] = 8;
        for (const char* type : {"float3x3", "int3x3"})
            t[type] = 9;
        for (const char* type : {"float3x4", "float4x3"})
            t[type] = 12;
        for (const char* type : {"float4x4", "int4x4"})
            t[type] = 16;
        // Every other type, the single-valued ones ("float", "name", "idref"...) included,
        // fills one slot.
        return t;
    }();
    return table;
}

template <class T>
const TDaeAccessor* Find(const std::map<TString, TDaeAccessor>& accessors, const T& id)
{
    const auto it = accessors.find(id);
    return it == accessors.end() ? nullptr : &it->second;
}

} // namespace

int TDaeSourceStore::ComponentsOfType(const char* type)
{
    // A null type is read as an empty string and so fills one slot. Lowercasing makes "FLOAT4x4"
    // find the same 16 as "float4x4".
    std::string lower = type ? type : "";
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto& table = ComponentTable();
    const auto it = table.find(lower);
    return it == table.end() ? 1 : it->second;
}

const TDaeAccessor* TDaeSourceStore::FindFloatAccessor(const TString& id) const
{
    return Find(mFloatAccessors, id);
}

const TDaeAccessor* TDaeSourceStore::FindIntAccessor(const TString& id) const
{
    return Find(mIntAccessors, id);
}

const TDaeAccessor* TDaeSourceStore::FindNameAccessor(const TString& id) const
{
    return Find(mNameAccessors, id);
}

bool TDaeSourceStore::HasAccessor(const TString& id) const
{
    return mFloatAccessors.count(id) || mIntAccessors.count(id) || mNameAccessors.count(id);
}

bool TDaeSourceStore::ReadSource(const TiXmlElement* source)
{
    // Each read runs before its result joins ok, so one failing array does not stop the others
    // from being read.
    bool ok = ReadArray(source->FirstChildElement("float_array"), TKind::kFloat);
    ok = ReadArray(source->FirstChildElement("int_array"), TKind::kInt) && ok;
    ok = ReadArray(source->FirstChildElement("Name_array"), TKind::kName) && ok;
    ok = ReadArray(source->FirstChildElement("IDREF_array"), TKind::kName) && ok;
    // The accessor is read after the arrays, so an accessor that names an array of this same
    // source finds it.
    return ReadAccessor(source, TString(DaeAttribute(source, "id"))) && ok;
}

size_t TDaeSourceStore::TArrayRef::Size() const
{
    // Only one pointer is expected to be set; the first set one of floats, ints, names gives the
    // size.
    return floats ? floats->size() : ints ? ints->size() : names ? names->size() : 0;
}

bool TDaeSourceStore::ReadArray(const TiXmlElement* array, TKind kind)
{
    if (!array)
        return true;
    const TString id(DaeAttribute(array, "id"));
    const int32_t count = DaeIntAttribute(array, "count");
    const char* text = DaeText(array);
    bool ok = true;
    // Cleared only once an array element is present; a source without this kind leaves the earlier
    // value in place.
    mLastArray = TArrayRef();
    // An id met before keeps the list read first.
    if (kind == TKind::kFloat)
    {
        // try_emplace inserts only when the id is new. A repeated id still points mLastArray at
        // the stored list.
        auto [it, added] = mFloatArrays.try_emplace(id);
        if (added)
            it->second = DaeReadFloats(text, count, 1.0f);
        mLastArray.floats = &it->second;
    }
    else if (kind == TKind::kInt)
    {
        auto [it, added] = mIntArrays.try_emplace(id);
        if (added)
            it->second = DaeReadInts(text, count);
        mLastArray.ints = &it->second;
    }
    else
    {
        auto [it, added] = mNameArrays.try_emplace(id);
        if (added)
            ok = DaeReadNames(text, count, &it->second);
        // Only a freshly read list can set ok to false; a repeated id keeps ok true and logs
        // nothing.
        if (!ok)
            DebugLog(TString::Format("ERROR: Collada %s %s holds %d names where its count says %d.",
                                     array->Value(), id.CStr(), static_cast<int>(it->second.size()),
                                     count));
        mLastArray.names = &it->second;
    }
    return ok;
}

TDaeSourceStore::TArrayRef TDaeSourceStore::FindArray(const TString& id) const
{
    TArrayRef ref;
    // The maps are searched as floats, then ints, then names, so an id present in more than one
    // map resolves to the float list.
    if (const auto floats = mFloatArrays.find(id); floats != mFloatArrays.end())
        ref.floats = &floats->second;
    else if (const auto ints = mIntArrays.find(id); ints != mIntArrays.end())
        ref.ints = &ints->second;
    else if (const auto names = mNameArrays.find(id); names != mNameArrays.end())
        ref.names = &names->second;
    return ref;
}

bool TDaeSourceStore::ReadAccessor(const TiXmlElement* source, const TString& sourceId)
{
    // A source id that already has an accessor of any kind keeps that first accessor and counts as
    // success.
    if (HasAccessor(sourceId))
        return true;
    const TiXmlElement* common = source->FirstChildElement("technique_common");
    const TiXmlElement* element = common ? common->FirstChildElement("accessor") : nullptr;
    if (!element)
        return true;

    const TString arrayId = DaeReference(DaeAttribute(element, "source"));
    TArrayRef array = FindArray(arrayId);
    // The fallback is taken only when the accessor names its own source id, not for an unknown
    // array id.
    if (!array.IsSet() && arrayId == sourceId)
        array = mLastArray;
    if (!array.IsSet())
        return false;

    // The accessor goes to the map of whichever list pointer is set, so its kind follows its
    // array.
    std::map<TString, TDaeAccessor>& accessors = array.floats ? mFloatAccessors
                                                 : array.ints ? mIntAccessors
                                                              : mNameAccessors;
    accessors[sourceId] = MakeAccessor(element, array);
    return true;
}

TDaeAccessor TDaeSourceStore::MakeAccessor(const TiXmlElement* element, const TArrayRef& array)
{
    TDaeAccessor accessor;
    accessor.count = DaeIntAttribute(element, "count");
    accessor.offset = DaeIntAttribute(element, "offset");
    accessor.stride = DaeIntAttribute(element, "stride");
    if (accessor.stride == 0)
        accessor.stride = 1;
    if (accessor.count == 0 || array.Size() == 0)
        return accessor;
    accessor.floats = array.floats;
    accessor.ints = array.ints;
    accessor.names = array.names;

    // Unnamed params skip their slots of each element.
    int32_t position = 0;
    // positions lists the slots of named params within one element. Params X "float" (named),
    // "float" (unnamed), Z "float2" (named) give positions 0, 2, 3 and a running position of 4.
    for (const TiXmlElement* param = element->FirstChildElement("param"); param;
         param = param->NextSiblingElement("param"))
    {
        const int n = ComponentsOfType(DaeAttribute(param, "type"));
        if (*DaeAttribute(param, "name"))
            for (int k = 0; k < n; ++k)
                accessor.positions.push_back(position + k);
        position += n;
    }
    return accessor;
}

} // namespace TS50
