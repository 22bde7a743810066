/*
 * Maps each engine render-state enumeration to and from its file value through one shared offset
 * rule. Each range is given by its first and last engine value.
 */
#include "core/render/EffectProtoValues.h"

#include "core/render/RenderStateValues.h"

namespace TS50
{

namespace
{

constexpr int kProtoNotSet = 1;

// Every table here is a contiguous engine range [first, last] shifted onto file values from 2.
int ToProto(int value, int first, int last)
{
    // Example with the range [1, 3]: 1 maps to 2 and 3 maps to 4. The value 5 lies outside the
    // range and maps to 1.
    return value >= first && value <= last ? value - first + 2 : kProtoNotSet;
}

int FromProto(int value, int first, int last)
{
    const int engine = value - 2 + first;
    // A value below 2 (including the not-set 1) or one past the range's end gives kStateNotSet.
    // With the range [1, 3], 4 reads back as 3 and 5 as not set.
    return value >= 2 && engine <= last ? engine : kStateNotSet;
}

} // namespace

int BlendModeToProto(int mode)
{
    return ToProto(mode, kBlendAlpha, kBlendMultiply);
}

int BlendModeFromProto(int value)
{
    return FromProto(value, kBlendAlpha, kBlendMultiply);
}

int CullModeToProto(int mode)
{
    return ToProto(mode, kCullNone, kCullCounterClockwise);
}

int CullModeFromProto(int value)
{
    return FromProto(value, kCullNone, kCullCounterClockwise);
}

int FilterToProto(int filter)
{
    return ToProto(filter, kFilterPoint, kFilterLinear);
}

int FilterFromProto(int value)
{
    return FromProto(value, kFilterPoint, kFilterLinear);
}

int AddressingToProto(int mode)
{
    return ToProto(mode, kAddressClamp, kAddressMirror);
}

int AddressingFromProto(int value)
{
    return FromProto(value, kAddressClamp, kAddressMirror);
}

int ShadeModeToProto(int mode)
{
    return ToProto(mode, kShadeFlat, kShadeGouraud);
}

int ShadeModeFromProto(int value)
{
    return FromProto(value, kShadeFlat, kShadeGouraud);
}

} // namespace TS50
