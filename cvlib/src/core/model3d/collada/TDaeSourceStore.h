#pragma once

// The arrays and accessors of a COLLADA document's "source" elements, kept by id so a source
// that several elements refer to is read once.

#include "core/model3d/collada/TDaeAccessor.h"
#include "core/platform/TString.h"

#include <cstddef>
#include <map>
#include <vector>

class TiXmlElement;

namespace TS50
{

class TDaeSourceStore
{
public:
    // Reads the source's arrays and its accessor. False when the accessor names no known array
    // (nor the source itself) or a name array holds fewer words than its count.
    bool ReadSource(const TiXmlElement* source);

    const TDaeAccessor* FindFloatAccessor(const TString& id) const;
    const TDaeAccessor* FindIntAccessor(const TString& id) const;
    const TDaeAccessor* FindNameAccessor(const TString& id) const;

    // Slots of one element that a "param" of this type fills: 16 for "float4x4", 1 for "float"
    // and for any type the table does not know. Case does not matter.
    static int ComponentsOfType(const char* type);

private:
    enum class TKind
    {
        kFloat,
        kInt,
        kName,
    };

    // One stored array of any kind; at most one list is set.
    struct TArrayRef
    {
        const std::vector<float>* floats = nullptr;
        const std::vector<int32_t>* ints = nullptr;
        const std::vector<TString>* names = nullptr;

        bool IsSet() const { return floats || ints || names; }
        size_t Size() const;
    };

    bool ReadArray(const TiXmlElement* array, TKind kind);
    bool ReadAccessor(const TiXmlElement* source, const TString& sourceId);
    TArrayRef FindArray(const TString& id) const;
    // An accessor over the array; a count of 0 or an empty array leaves it without one.
    static TDaeAccessor MakeAccessor(const TiXmlElement* element, const TArrayRef& array);
    bool HasAccessor(const TString& id) const;

    std::map<TString, std::vector<float>> mFloatArrays;
    std::map<TString, std::vector<int32_t>> mIntArrays;
    std::map<TString, std::vector<TString>> mNameArrays;
    std::map<TString, TDaeAccessor> mFloatAccessors;
    std::map<TString, TDaeAccessor> mIntAccessors;
    std::map<TString, TDaeAccessor> mNameAccessors;
    // The array read most recently: what an accessor naming its own source reads.
    TArrayRef mLastArray;
};

} // namespace TS50
