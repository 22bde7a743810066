// Writes the fixtures of the file-system tests: packs (sound and damaged) and packed XML
// ("ZXML") files (sound and damaged). Usage: files_fixtures <output folder>

#include "tools/files_fixtures/PackWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <zlib.h>

using cvtools::BuildPack;
using cvtools::PackEntry;
using cvtools::PutLittle32;
using cvtools::WriteBytes;

namespace
{

// The spreadsheet text of the string-table fixtures: a few labelled rows first, then enough
// numbered rows that a packed file cut short still holds the first ones.
std::string StringsSpreadsheet()
{
    std::string text = "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n";
    auto row = [&text](const std::string& label, const std::string& value)
    {
        text += "<Row><Cell><Data ss:Type=\"String\">" + label +
                "</Data></Cell><Cell><Data ss:Type=\"String\">" + value + "</Data></Cell></Row>\n";
    };
    row("TITLE", "Fish &amp; Chips");
    row("LEVEL", "Level %1% of %2%");
    row("PERCENT", "100%%");
    row("NAME", "Nemo");
    row("WINS", "%NAME% wins");
    for (int i = 0; i < 400; ++i)
    {
        char label[16];
        std::snprintf(label, sizeof label, "ROW%03d", i);
        row(label, "value " + std::to_string(i));
    }
    text += "</Table></Worksheet></Workbook>\n";
    return text;
}

std::string Deflate(const std::string& text)
{
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

std::string Zxml(const std::string& stream, uint32_t packedLength, uint32_t unpackedLength)
{
    std::string out = "ZXML";
    PutLittle32(out, packedLength);
    PutLittle32(out, unpackedLength);
    return out + stream;
}

bool WritePacks(const std::filesystem::path& dir)
{
    bool ok = true;
    auto write = [&](const char* name, const std::string& bytes)
    { ok = WriteBytes((dir / name).string(), bytes) && ok; };
    write("a.cvp", BuildPack({{"img/x.png", "from a"}, {"only_a.txt", "only in a"}}));
    write("b.cvp", BuildPack({{"img/x.png", "from b"},
                              {"Img/Mixed.PNG", "mixed case"},
                              {"ten.bin", "0123456789"},
                              {"hidden.txt", "pack copy"}}));
    write("bad_magic.cvp", BuildPack({{"bad/magic.txt", "never"}}, -1, "CVPX"));
    write("empty.cvp", BuildPack({}));
    write("negative_count.cvp", BuildPack({{"neg/count.txt", "never"}}, 0xffffffffu));

    PackEntry pastEnd{"past/end.txt", "short"};
    pastEnd.forceLength = true;
    pastEnd.length = 1000;
    write("past_end.cvp", BuildPack({{"past/good.txt", "fine"}, pastEnd}));

    // Offset plus length wraps around in 32 bits.
    PackEntry wrap{"wrap/entry.txt", "x"};
    wrap.forceOffset = true;
    wrap.offset = 0xfffffff0u;
    wrap.forceLength = true;
    wrap.length = 0x20;
    write("wrapping.cvp", BuildPack({wrap}));

    // The table claims three entries; the bytes after the first run out mid-entry.
    write("short_table.cvp", BuildPack({{"short/one.txt", std::string(40, 'x')}}, 3));
    write("huge_count.cvp", BuildPack({{"huge/count.txt", "abc"}}, 0x7fffffff));
    return ok;
}

bool WriteZxml(const std::filesystem::path& dir)
{
    bool ok = true;
    auto write = [&](const char* name, const std::string& bytes)
    { ok = WriteBytes((dir / name).string(), bytes) && ok; };
    const std::string strings = StringsSpreadsheet();
    const std::string stream = Deflate(strings);
    const auto packed = static_cast<uint32_t>(stream.size());
    const auto unpacked = static_cast<uint32_t>(strings.size());

    write("strings.xml", strings);
    write("strings.zxml", Zxml(stream, packed, unpacked));
    // The header understates the text: only its first 2,000 bytes come out.
    write("strings_short_length.zxml", Zxml(stream, packed, 2000));
    // The header claims nearly 4 GiB of text: the reader must not believe it.
    write("strings_huge_length.zxml", Zxml(stream, packed, 0xfffffff0u));
    // The stream is cut in half while the header still claims all of it.
    write("strings_truncated.zxml", Zxml(stream.substr(0, stream.size() / 2), packed, unpacked));
    write("short_header.zxml", std::string("ZXML\x10\0\0\0", 8));
    write("bad_stream.zxml", Zxml("this is not a zlib stream", 25, 100));

    const std::string doc =
        "<?xml version=\"1.0\"?>\n<root a=\"1\">\n  <item>text</item>\n</root>\n";
    write("doc.xml", doc);
    write("doc.zxml", Zxml(Deflate(doc), static_cast<uint32_t>(Deflate(doc).size()),
                           static_cast<uint32_t>(doc.size())));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code error;
    std::filesystem::create_directories(root / "packs", error);
    std::filesystem::create_directories(root / "zxml", error);
    if (!WritePacks(root / "packs") || !WriteZxml(root / "zxml"))
    {
        std::fprintf(stderr, "files_fixtures: cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
