// The animation pass: keyed whole-matrix channels of each animation library, nested in it at any
// depth, become one skeletal animation.

#include "core/model3d/QuatHelpers.h"
#include "core/model3d/TSkeletalAnimation.h"
#include "core/model3d/collada/DaeText.h"
#include "core/model3d/collada/TDaeReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace TS50
{

namespace
{

// Animations nested deeper than this are not read: a hostile document must not run the walk
// out of stack.
constexpr int kMaxAnimationDepth = 256;

// Calls read for the animation and every animation nested in it, each before those inside it.
// Exporters group the channels of one action or object in an animation of their own.
template <class Read>
bool ForEachAnimation(const TiXmlElement* animation, Read&& read, int depth = 0)
{
    if (depth > kMaxAnimationDepth)
        return true;
    bool ok = read(animation);
    for (const TiXmlElement* inner = animation->FirstChildElement("animation"); inner;
         inner = inner->NextSiblingElement("animation"))
        ok = ForEachAnimation(inner, read, depth + 1) && ok;
    return ok;
}

// The node a channel's target animates as a whole matrix; empty when it drives a translate,
// rotate or scale element, or single matrix elements.
std::string AnimatedNode(const std::string& target)
{
    size_t at = target.find("/transform");
    if (at == std::string::npos)
        at = target.find("/matrix");
    if (at == std::string::npos || target.find('(', at) != std::string::npos)
        return std::string();
    return target.substr(0, at);
}

// Splits a key matrix into the channel's rotation, translation and scale.
void AddKey(TMat4 m, TAnimChannel* channel)
{
    channel->translations.push_back(
        TVec3(DaeMatrixAt(m, 0, 3), DaeMatrixAt(m, 1, 3), DaeMatrixAt(m, 2, 3)));
    for (int r = 0; r < 3; ++r)
        DaeMatrixAt(m, r, 3) = 0.0f;
    float lengths[3];
    for (int c = 0; c < 3; ++c)
    {
        float sum = 0.0f;
        for (int r = 0; r < 4; ++r)
            sum += DaeMatrixAt(m, r, c) * DaeMatrixAt(m, r, c);
        lengths[c] = std::sqrt(sum);
        if (lengths[c] != 0.0f)
            for (int r = 0; r < 4; ++r)
                DaeMatrixAt(m, r, c) /= lengths[c];
    }
    channel->scales.push_back(TVec3(lengths[0], lengths[1], lengths[2]));
    channel->rotations.push_back(MatrixToQuat(m).Normalize());
}

} // namespace

bool TDaeReader::ReadAnimations()
{
    bool ok = true;
    for (const TiXmlElement* library = mRoot->FirstChildElement("library_animations"); library;
         library = library->NextSiblingElement("library_animations"))
    {
        std::vector<TAnimChannel> channels;
        float duration = 0.0f;
        for (const TiXmlElement* animation = library->FirstChildElement("animation"); animation;
             animation = animation->NextSiblingElement("animation"))
            ok = ForEachAnimation(animation, [&](const TiXmlElement* each)
                                  { return ReadAnimation(each, &channels, &duration); }) &&
                 ok;
        if (!channels.empty())
            mAnimations.push_back(
                std::make_shared<TSkeletalAnimation>(TString("animation"), channels, duration));
    }
    return ok;
}

bool TDaeReader::ReadAnimation(const TiXmlElement* animation, std::vector<TAnimChannel>* channels,
                               float* duration)
{
    bool ok = true;
    for (const TiXmlElement* source = animation->FirstChildElement("source"); source;
         source = source->NextSiblingElement("source"))
        ok = mSources.ReadSource(source) && ok;

    for (const TiXmlElement* channel = animation->FirstChildElement("channel"); channel;
         channel = channel->NextSiblingElement("channel"))
    {
        const std::string node = AnimatedNode(DaeAttribute(channel, "target"));
        if (node.empty())
            continue;
        const TString samplerId = DaeReference(DaeAttribute(channel, "source"));
        const TiXmlElement* sampler = animation->FirstChildElement("sampler");
        while (sampler && !(TString(DaeAttribute(sampler, "id")) == samplerId))
            sampler = sampler->NextSiblingElement("sampler");
        if (!sampler)
            continue;

        const TDaeAccessor* times = nullptr;
        const TDaeAccessor* values = nullptr;
        for (const TiXmlElement* input = sampler->FirstChildElement("input"); input;
             input = input->NextSiblingElement("input"))
        {
            const TString semantic(DaeAttribute(input, "semantic"));
            const TDaeAccessor* accessor =
                mSources.FindFloatAccessor(DaeReference(DaeAttribute(input, "source")));
            if (semantic == "INPUT")
                times = accessor;
            else if (semantic == "OUTPUT")
                values = accessor;
        }
        if (!times || !values)
            continue;

        // One key per time; a value list that cannot hold as many matrices is no channel
        // (and its count no reason to allocate).
        const int32_t keys = times->count;
        if (keys <= 0 || values->ComponentCount() < 16 || !values->floats || values->stride <= 0 ||
            values->offset < 0)
            continue;
        const int64_t lastValue = static_cast<int64_t>(keys - 1) * values->stride + values->offset +
                                  values->positions.back();
        if (lastValue >= static_cast<int64_t>(values->floats->size()))
            continue;

        *duration = std::max(*duration, times->GetFloat(keys - 1, 0));
        TAnimChannel made;
        made.nodeName = TString(node.c_str());
        for (int32_t i = 0; i < keys; ++i)
        {
            TMat4 m = values->GetMatrix(i);
            DaeScaleTranslation(m, mUnitScale);
            AddKey(m, &made);
        }
        channels->push_back(std::move(made));
    }
    return ok;
}

} // namespace TS50
