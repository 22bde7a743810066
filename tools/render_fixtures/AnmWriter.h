#pragma once

// Builds binary animation files (".anm") for fixtures and fuzz seeds. The engine only reads
// them; the writer lives with the tools.
//
// Layout (little-endian): "ANIM", a reserved int32, the version, name and source strings;
// "IMGN", registration x/y, width, height, (version 1 only: four ignored floats), image and
// mask file names; "FRMS", the frame count and the frame records; optionally "SCRP" and the
// script text. A string is an int32 byte count and the bytes.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace cvtools
{

struct AnmAnchor
{
    int32_t x = 0, y = 0;
    std::string name;
};

struct AnmFrame
{
    int32_t regx = 0, regy = 0, x = 0, y = 0, w = 0, h = 0;
    float alpha = 1.0f; // written from version 2 on
    float transform[6] = {-10000000.0f, 0, 0, 0, 0, 0};
    std::string name;
    std::vector<AnmAnchor> anchors;
};

struct AnmFile
{
    int32_t version = 2;
    std::string name, source;
    int32_t regx = 0, regy = 0, width = 0, height = 0;
    std::string image, mask;
    std::vector<AnmFrame> frames;
    bool hasScript = false;
    std::string script;
};

class AnmBytes
{
public:
    AnmBytes& Tag(const char* tag)
    {
        bytes.append(tag, 4);
        return *this;
    }
    AnmBytes& Int(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((uint32_t(value) >> (8 * i)) & 0xff));
        return *this;
    }
    AnmBytes& Float(float value)
    {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        return Int(bits);
    }
    AnmBytes& String(const std::string& text)
    {
        Int(int32_t(text.size()));
        bytes += text;
        return *this;
    }

    std::string bytes;
};

inline std::string BuildAnm(const AnmFile& file)
{
    AnmBytes out;
    out.Tag("ANIM").Int(0).Int(file.version).String(file.name).String(file.source);
    out.Tag("IMGN").Int(file.regx).Int(file.regy).Int(file.width).Int(file.height);
    if (file.version == 1)
        out.Float(0).Float(0).Float(0).Float(0);
    out.String(file.image).String(file.mask);
    out.Tag("FRMS").Int(int32_t(file.frames.size()));
    for (const AnmFrame& frame : file.frames)
    {
        out.Int(frame.regx).Int(frame.regy).Int(frame.x).Int(frame.y).Int(frame.w).Int(frame.h);
        if (file.version > 1)
            out.Float(frame.alpha);
        for (float value : frame.transform)
            out.Float(value);
        out.String(frame.name).Int(int32_t(frame.anchors.size()));
        for (const AnmAnchor& anchor : frame.anchors)
            out.Int(anchor.x).Int(anchor.y).String(anchor.name);
    }
    if (file.hasScript)
        out.Tag("SCRP").String(file.script);
    return out.bytes;
}

} // namespace cvtools
