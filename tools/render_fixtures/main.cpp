// Writes the fixtures of the rendering tests, which are also the seeds of the "mvec" and "anm"
// fuzz targets: tiny synthetic vector fonts (fonts/) and binary animation files (anim/), sound
// and damaged. Usage: render_fixtures <output folder>

#include "tools/mvecfont/MvecWriter.h"
#include "tools/render_fixtures/AnmWriter.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using cvtools::AnmFile;
using cvtools::AnmFrame;
using cvtools::MvecGlyph;
using cvtools::MvecProgram;

namespace
{

std::string gFolder;

bool Write(const std::string& relative, const std::string& bytes)
{
    std::ofstream out(gFolder + "/" + relative, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

// A glyph whose outline is its ink box (1/128 font units, y down).
MvecGlyph BoxGlyph(uint32_t code, int xMin, int yMin, int xMax, int yMax, int advance)
{
    MvecGlyph glyph;
    glyph.code = code;
    glyph.xMin = xMin;
    glyph.yMin = yMin;
    glyph.xMax = xMax;
    glyph.yMax = yMax;
    glyph.advance = advance;
    glyph.program = MvecProgram().Box(xMin, yMin, xMax, yMax).End().bytes;
    return glyph;
}

MvecGlyph Blank()
{
    MvecGlyph glyph;
    glyph.code = ' ';
    glyph.advance = 512;
    glyph.program = MvecProgram().End().bytes;
    return glyph;
}

// Ascent 10 ("W"), descent 3 ("g"); "_" and U+4E00 reach lower but do not count; "É" is
// taller than the line box and gets squeezed.
std::vector<MvecGlyph> SoundGlyphs()
{
    return {Blank(),
            BoxGlyph('A', 0, -1280, 1024, 0, 1152),
            BoxGlyph('W', 0, -1280, 1280, 0, 1408),
            BoxGlyph('_', 0, 0, 1024, 640, 1152),
            BoxGlyph('g', 0, -896, 896, 384, 1024),
            BoxGlyph(0xC9, 0, -1664, 1024, 0, 1152),
            BoxGlyph(0x4E00, 0, -1280, 1280, 1280, 1536)};
}

void WriteFonts()
{
    const std::vector<MvecGlyph> sound = SoundGlyphs();
    Write("fonts/sound.mvec", cvtools::BuildMvec(sound));
    Write("fonts/bad_magic.mvec", cvtools::BuildMvec(sound, "MVC3"));
    Write("fonts/table_past_end.mvec", cvtools::BuildMvec(sound, "MVC4", 200));
    Write("fonts/short_header.mvec", std::string("MVC4\x01", 5));
    Write("fonts/empty.mvec", "");

    Write("fonts/unsorted.mvec",
          cvtools::BuildMvec(
              {BoxGlyph('A', 0, -1280, 1024, 0, 1152), BoxGlyph('W', 0, -1280, 1280, 0, 1408),
               BoxGlyph('B', 0, -1280, 1024, 0, 1152), BoxGlyph('C', 0, -1280, 1024, 0, 1152)}));
    Write("fonts/no_w.mvec", cvtools::BuildMvec({BoxGlyph('a', 0, -896, 896, 0, 1024),
                                                 BoxGlyph('g', 0, -896, 896, 384, 1024)}));
    Write("fonts/no_w_flat.mvec", cvtools::BuildMvec({BoxGlyph('a', 0, -896, 896, 0, 1024)}));
    Write("fonts/above_baseline.mvec",
          cvtools::BuildMvec(
              {BoxGlyph('-', 0, -640, 640, -512, 768), BoxGlyph('W', 0, -1280, 1280, 0, 1408)}));

    std::vector<MvecGlyph> outside = sound;
    outside[1].forceOffset = true;
    outside[1].offset = 100000;
    Write("fonts/offset_past_end.mvec", cvtools::BuildMvec(outside));
    outside[1].offset = 4;
    Write("fonts/offset_in_table.mvec", cvtools::BuildMvec(outside));

    // The last program runs into the end of the file without an end command.
    std::vector<MvecGlyph> unterminated = sound;
    unterminated.back().program = MvecProgram().Move(0, 0).Fill(1).Line(1280, 0).bytes;
    unterminated.back().program.push_back(char(cvtools::kMvecLine));
    Write("fonts/unterminated.mvec", cvtools::BuildMvec(unterminated));

    // A byte that is no command: the program stops there, what follows is never read.
    std::vector<MvecGlyph> unknown = sound;
    unknown[1].program = MvecProgram()
                             .Move(0, -1280)
                             .Fill(1)
                             .Line(1024, -1280)
                             .Line(1024, 0)
                             .Line(0, -1280)
                             .Byte(9)
                             .Byte(0xff)
                             .Byte(0x7f)
                             .bytes;
    Write("fonts/unknown_command.mvec", cvtools::BuildMvec(unknown));

    // Glyph tables a converted font never holds: a code listed twice, an ink box far below the
    // em (it would take the line's descent), one turned inside out, a negative advance.
    std::vector<MvecGlyph> twice = sound;
    twice.insert(twice.begin() + 2, sound[1]);
    Write("fonts/code_twice.mvec", cvtools::BuildMvec(twice));
    std::vector<MvecGlyph> damaged = sound;
    damaged[4].yMax = 32767;
    Write("fonts/box_beyond_em.mvec", cvtools::BuildMvec(damaged));
    damaged = sound;
    damaged[1].xMin = 1024;
    damaged[1].xMax = 0;
    Write("fonts/box_inside_out.mvec", cvtools::BuildMvec(damaged));
    damaged = sound;
    damaged[1].advance = -1152;
    Write("fonts/advance_negative.mvec", cvtools::BuildMvec(damaged));
    // The largest glyph a font may hold: 4 em every way from the origin, 4 em wide.
    std::vector<MvecGlyph> large = sound;
    large.push_back(BoxGlyph(0xFDFD, -8192, -8192, 8192, 8192, 8192));
    Write("fonts/box_at_limit.mvec", cvtools::BuildMvec(large));

    MvecGlyph colour = BoxGlyph(0x1F600, 0, -1280, 1280, 0, 1408);
    colour.program = cvtools::LayeredSquaresProgram();
    std::vector<MvecGlyph> layered = sound;
    layered.push_back(colour);
    Write("fonts/layered.mvec", cvtools::BuildMvec(layered));
}

AnmFile SoundAnimation(int version)
{
    AnmFile file;
    file.version = version;
    file.name = "door";
    file.source = "door.psd";
    file.regx = 5;
    file.regy = 6;
    file.width = 256;
    file.height = 128;
    file.image = "door.png";
    file.mask = "door.mask.png";
    AnmFrame closed;
    closed.regx = 10;
    closed.regy = 20;
    closed.w = 64;
    closed.h = 100;
    closed.alpha = 0.5f;
    closed.name = "closed";
    closed.anchors = {{3, 4, "handle"}, {60, 90, "hinge"}};
    AnmFrame open = closed;
    open.x = 64;
    open.w = 80;
    open.h = 90;
    open.alpha = 0.25f;
    const float turn[6] = {0, 1, -1, 0, 7, 8};
    std::copy(turn, turn + 6, open.transform);
    open.name = "open";
    open.anchors.clear();
    file.frames = {closed, open};
    return file;
}

void WriteAnimations()
{
    Write("anim/v1.anm", cvtools::BuildAnm(SoundAnimation(1)));
    Write("anim/v2.anm", cvtools::BuildAnm(SoundAnimation(2)));
    AnmFile scripted = SoundAnimation(2);
    scripted.hasScript = true;
    scripted.script = "thisAnim:Play()";
    Write("anim/script.anm", cvtools::BuildAnm(scripted));
    const std::string sound = cvtools::BuildAnm(SoundAnimation(2));
    Write("anim/truncated.anm", sound.substr(0, sound.size() - 30));
    Write("anim/bad_tag.anm", "ANIX" + sound.substr(4));

    // Counts and lengths far beyond the bytes that follow.
    cvtools::AnmBytes huge;
    huge.Tag("ANIM").Int(0).Int(2).String("huge").String("");
    huge.Tag("IMGN").Int(0).Int(0).Int(1).Int(1).String("i.png").String("");
    Write("anim/huge_frame_count.anm", cvtools::AnmBytes(huge).Tag("FRMS").Int(0x7fffffff).bytes);
    cvtools::AnmBytes longName;
    longName.Tag("ANIM").Int(0).Int(2).Int(0x7ffffff0);
    Write("anim/huge_string.anm", longName.bytes + "abc");
    cvtools::AnmBytes anchors = huge;
    anchors.Tag("FRMS").Int(1).Int(0).Int(0).Int(0).Int(0).Int(4).Int(4).Float(1);
    for (int i = 0; i < 6; ++i)
        anchors.Float(0);
    anchors.String("f").Int(0x40000000).Int(1).Int(2);
    Write("anim/huge_anchor_count.anm", anchors.bytes);
    cvtools::AnmBytes negative = huge;
    negative.Tag("FRMS").Int(-5);
    Write("anim/negative_count.anm", negative.bytes);

    // The XML form, for the fuzz target's seeds.
    Write("anim/door.xml", R"xml(<sequence name="door" source="door.psd">
  <img regx="3" regy="4" w="256" h="128" name="door.png" mask="door.mask.png"/>
  <script luascript="go()"/>
  <framelist>
    <frame x="0" y="0" w="64" h="100" regx="1" regy="2" name="closed" alpha="0.5"/>
    <frame x="64" w="80" h="90" xform="1 0 0 1 5 6"><anchor name="handle" x="3" y="4"/></frame>
  </framelist>
  <timeline name="main" frametime="40">
    <keyframe frame="1" time="100" name="start"/>
    <keyframe frame="2" lua="x = 1"/>
    <keyframe time="pause" comment="stop"/>
    <keyframe jumpto="start"/>
    <keyframe switchtotimeline="other"/>
  </timeline>
</sequence>
)xml");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: render_fixtures <output folder>\n");
        return 2;
    }
    gFolder = argv[1];
    WriteFonts();
    WriteAnimations();
    return 0;
}
