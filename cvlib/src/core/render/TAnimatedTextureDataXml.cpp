// The XML form of animation files: a root element of any name with "name" and "source", an
// "img" element, a "framelist" of "frame" elements (with "anchor" children) and any number of
// "timeline" elements of "keyframe" elements.

#include "core/files/TXmlDocument.h"
#include "core/platform/Log.h"
#include "core/render/TAnimatedTextureData.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace TS50
{

namespace
{

// Integers read like C atoi (leading blanks, sign, digits, the rest ignored; nothing gives 0),
// but clamped instead of overflowing.
int32_t ToInt(const char* text)
{
    if (!text)
        return 0;
    const long value = std::strtol(text, nullptr, 10);
    return int32_t(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

float ToFloat(const char* text)
{
    return text ? float(std::strtod(text, nullptr)) : 0.0f;
}

TString Text(const char* text)
{
    return text ? TString(text) : TString();
}

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

int CountChildren(const TiXmlElement* parent, const char* tag)
{
    int count = 0;
    for (const TiXmlElement* e = parent->FirstChildElement(tag); e; e = e->NextSiblingElement(tag))
        ++count;
    return count;
}

// Up to six numbers separated by single blanks; those not given keep their value.
void ReadTransform(const char* text, float* transform)
{
    const char* at = text;
    for (int i = 0; i < 6; ++i)
    {
        transform[i] = ToFloat(at);
        if (!*at)
            return;
        at = std::strchr(at + 1, ' ');
        if (!at)
            return;
    }
}

void ReadFrame(const TiXmlElement* element, const TAnimationFrame* previous, TAnimationFrame& frame)
{
    frame.x = ToInt(element->Attribute("x"));
    frame.y = ToInt(element->Attribute("y"));
    frame.w = ToInt(element->Attribute("w"));
    frame.h = ToInt(element->Attribute("h"));
    frame.name = Text(element->Attribute("name"));
    const char* alpha = element->Attribute("alpha");
    frame.alpha = IsEmpty(alpha) ? 1.0f : ToFloat(alpha);

    // A frame without its own registration point or transform repeats the previous frame's.
    if (const char* regx = element->Attribute("regx"))
    {
        frame.regx = ToInt(regx);
        frame.regy = ToInt(element->Attribute("regy"));
    }
    else if (previous)
    {
        frame.regx = previous->regx;
        frame.regy = previous->regy;
    }
    if (const char* xform = element->Attribute("xform"))
        ReadTransform(xform, frame.transform);
    else if (previous)
        std::copy(previous->transform, previous->transform + 6, frame.transform);

    frame.anchors.resize(size_t(CountChildren(element, "anchor")));
    size_t i = 0;
    for (const TiXmlElement* anchor = element->FirstChildElement("anchor"); anchor;
         anchor = anchor->NextSiblingElement("anchor"), ++i)
    {
        frame.anchors[i].name = Text(anchor->Attribute("name"));
        frame.anchors[i].x = ToInt(anchor->Attribute("x"));
        frame.anchors[i].y = ToInt(anchor->Attribute("y"));
    }
}

T2dKeyFrame ReadKeyFrame(const TiXmlElement* element)
{
    T2dKeyFrame keyFrame; // a delay of unknown length until the attributes say more
    const char* frame = element->Attribute("frame");
    if (!IsEmpty(frame))
    {
        keyFrame.kind = T2dKeyFrame::kFrame;
        const int32_t number = ToInt(frame); // the file counts frames from 1
        keyFrame.frame = number == INT32_MIN ? number : number - 1;
    }
    keyFrame.name = Text(element->Attribute("name"));

    struct Command
    {
        const char* attribute;
        int32_t kind;
        bool resetsFrame;
    };
    static const Command kCommands[] = {{"jumpto", T2dKeyFrame::kJump, true},
                                        {"switchtotimeline", T2dKeyFrame::kSwitch, true},
                                        {"lua", T2dKeyFrame::kLua, false},
                                        {"comment", T2dKeyFrame::kComment, false}};
    for (const Command& command : kCommands)
    {
        const char* argument = element->Attribute(command.attribute);
        if (IsEmpty(argument))
            continue;
        keyFrame.kind = command.kind;
        keyFrame.argument = argument;
        if (command.resetsFrame)
            keyFrame.frame = 0;
        break;
    }

    const char* time = element->Attribute("time");
    if (IsEmpty(time))
        keyFrame.time = T2dKeyFrame::kDefaultTime;
    else if (std::strcmp(time, "pause") == 0)
        keyFrame.time = T2dKeyFrame::kPause;
    else
        keyFrame.time = ToInt(time);
    return keyFrame;
}

} // namespace

std::shared_ptr<TKeyFramedAnimation> ReadAnimationTimeline(const TiXmlElement* element)
{
    const char* name = element->Attribute("name");
    auto timeline = std::make_shared<TKeyFramedAnimation>(
        IsEmpty(name) ? TString("main") : TString(name), ToInt(element->Attribute("frametime")));
    for (const TiXmlElement* key = element->FirstChildElement("keyframe"); key;
         key = key->NextSiblingElement("keyframe"))
        timeline->GetKeyFrames().PushBack(ReadKeyFrame(key));
    timeline->ResolveJumpTargets();
    return timeline;
}

bool TAnimatedTextureData::ReadXml(const TString& fileName, const std::weak_ptr<TAsset>& owner)
{
    timelines.clear();
    TXmlDocument document;
    document.LoadFile(fileName.CStr(), TIXML_ENCODING_UTF8);
    auto fail = [this](const char* message)
    {
        DebugLog(TString::Format(message, assetName.CStr()));
        return false;
    };

    const TiXmlElement* root = document.RootElement();
    if (!root)
        return fail("Animation %s does not contain a sequence node");
    name = Text(root->Attribute("name"));
    source = Text(root->Attribute("source"));

    const TiXmlElement* image = root->FirstChildElement("img");
    if (!image)
        return fail("Animation %s does not contain an img node");
    if (const char* regx = image->Attribute("regx"))
    {
        imageRegX = ToInt(regx);
        imageRegY = ToInt(image->Attribute("regy"));
    }
    image->QueryIntAttribute("w", &imageWidth);
    image->QueryIntAttribute("h", &imageHeight);
    imageName = Text(image->Attribute("name"));
    maskName = Text(image->Attribute("mask"));

    const TiXmlElement* frameList = root->FirstChildElement("framelist");
    if (!frameList)
        return fail("Animation %s does not contain a framelist node");
    const int count = CountChildren(frameList, "frame");
    if (count == 0)
        return fail("Animation %s does not contain any frames!");
    frames.assign(size_t(count), TAnimationFrame());
    maxFrameWidth = maxFrameHeight = 0;
    size_t i = 0;
    for (const TiXmlElement* frame = frameList->FirstChildElement("frame"); frame;
         frame = frame->NextSiblingElement("frame"), ++i)
    {
        ReadFrame(frame, i > 0 ? &frames[i - 1] : nullptr, frames[i]);
        NoteFrameSize(frames[i]);
    }

    bool anyTimeline = false;
    for (const TiXmlElement* element = root->FirstChildElement("timeline"); element;
         element = element->NextSiblingElement("timeline"))
    {
        std::shared_ptr<TKeyFramedAnimation> timeline = ReadAnimationTimeline(element);
        timeline->SetOwner(owner);
        timelines[timeline->GetName()] = timeline;
        anyTimeline = true;
    }
    if (!anyTimeline)
        MakeDefaultTimeline(owner);

    if (ReadsOldAnimationFiles())
        if (const TiXmlElement* element = root->FirstChildElement("script"))
        {
            const char* text = element->Attribute("luascript");
            script = Text(IsEmpty(text) ? element->GetText() : text);
        }
    return true;
}

} // namespace TS50
