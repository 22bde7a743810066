#include "core/render/EffectProtoValues.h"

namespace TS50
{

namespace
{

constexpr int kProtoNotSet = 1;
constexpr int kEngineNotSet = -1;

// Every table here is a contiguous engine range [first, last] shifted onto file values from 2.
int ToProto(int value, int first, int last)
{
    return value >= first && value <= last ? value - first + 2 : kProtoNotSet;
}

int FromProto(int value, int first, int last)
{
    const int engine = value - 2 + first;
    return value >= 2 && engine <= last ? engine : kEngineNotSet;
}

} // namespace

int BlendModeToProto(int mode)
{
    return ToProto(mode, 0, 4);
}

int BlendModeFromProto(int value)
{
    return FromProto(value, 0, 4);
}

int CullModeToProto(int mode)
{
    return ToProto(mode, 1, 3);
}

int CullModeFromProto(int value)
{
    return FromProto(value, 1, 3);
}

int FilterToProto(int filter)
{
    return ToProto(filter, 0, 1);
}

int FilterFromProto(int value)
{
    return FromProto(value, 0, 1);
}

int AddressingToProto(int mode)
{
    return ToProto(mode, 0, 2);
}

int AddressingFromProto(int value)
{
    return FromProto(value, 0, 2);
}

int ShadeModeToProto(int mode)
{
    return ToProto(mode, 1, 2);
}

int ShadeModeFromProto(int value)
{
    return FromProto(value, 1, 2);
}

} // namespace TS50
