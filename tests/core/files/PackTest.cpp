/*
 * Checks how the virtual file system resolves names across packs, loose files and registered
 * memory blocks, and how reads behave inside a pack entry. Each test writes packs or copies
 * fixtures under the scratch root, then calls InitFileSystem or MountPack, then reads through
 * TFile, so that the shared gFileIndex and the pack count reflect the new mounts. Damaged or empty
 * packs are checked by comparing the pack count, the index size and the log text before and after
 * a mount. Later tests cover replacing a pack while one of its entries is open, memory files, and
 * the growable write buffer.
 */
#include "tests/core/files/FilesTestSupport.h"

#include "core/files/Packs.h"
#include "core/files/TFile.h"
#include "core/files/TFlatFileMap.h"
#include "core/files/TMemoryFile.h"
#include "core/files/TStringFileData.h"
#include "tools/files_fixtures/PackWriter.h"

#include <cinttypes>

namespace TS50
{
namespace
{

// The string is sized to GetSize and then cut to the count that Read returns, so a short read
// yields only the bytes actually read.
std::string ReadAll(TFile& file)
{
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    bytes.resize(static_cast<size_t>(file.Read(bytes.data(), file.GetSize())));
    return bytes;
}

// A failed open gives "<closed>", so a missing file shows in an assertion as different from an
// empty one.
std::string ReadVirtual(const char* name)
{
    TFile file;
    return file.Open(TString(name), kFileRead) ? ReadAll(file) : "<closed>";
}

using PackTest = FilesTest;

// Pack a holds four entries, b five and c three; a name held by two packs must come from the later
// name, for example ab.txt from b and ac.txt from c.
TEST_F(PackTest, LaterPacksOverrideEarlierOnesAndLooseFilesOverrideBoth)
{
    // Packs mount in name order, whatever order the folder lists them in. They are written
    // last name first, and each pair of them shares an entry that the later name must hold.
    Write("assets/c.cvp",
          cvtools::BuildPack({{"img/x.png", "from c"}, {"ac.txt", "c"}, {"bc.txt", "c"}}));
    Write("assets/b.cvp", cvtools::BuildPack({{"img/x.png", "from b"},
                                              {"ab.txt", "b"},
                                              {"bc.txt", "b"},
                                              {"Img/Mixed.PNG", "mixed case"},
                                              {"hidden.txt", "pack copy"}}));
    Write("assets/a.cvp", cvtools::BuildPack({{"img/x.png", "from a"},
                                              {"ab.txt", "a"},
                                              {"ac.txt", "a"},
                                              {"only_a.txt", "only in a"}}));
    InitFileSystem();
    const std::pair<const char*, const char*> shared[] = {
        {"ab.txt", "b"}, {"ac.txt", "c"}, {"bc.txt", "c"}};
    for (const auto& [name, holder] : shared)
        EXPECT_EQ(ReadVirtual(name), holder) << name;
    EXPECT_EQ(ReadVirtual("img/x.png"), "from c");
    EXPECT_EQ(ReadVirtual("only_a.txt"), "only in a");
    // The lookup ignores case: "IMG/MIXED.png" finds the entry stored as Img/Mixed.PNG, and the
    // index holds it under its lower-case name.
    EXPECT_EQ(ReadVirtual("IMG/MIXED.png"), "mixed case");
    EXPECT_EQ(gFileIndex.count(TString("img/mixed.png")), 1u);

    Write("assets/img/x.png", "loose");
    Write("assets/Hidden.txt", "loose hidden");
    Write("final.txt", "hidden.txt");
    // The index is emptied before the second scan, so that the scan builds it again with the loose
    // files present.
    ClearFileIndex();
    InitFileSystem();
    EXPECT_EQ(ReadVirtual("img/x.png"), "loose");
    // The loose file is hidden by the name list, so the pack's entry stays visible.
    EXPECT_EQ(ReadVirtual("hidden.txt"), "pack copy");
}

TEST_F(PackTest, PackEntriesReadWithinTheirLength)
{
    CopyFixture("packs/b.cvp", "assets/b.cvp");
    InitFileSystem();
    TFile file;
    // ten.bin is a ten-byte entry of the fixture pack, and every position below is measured within
    // the entry.
    ASSERT_TRUE(file.Open(TString("ten.bin"), kFileRead));
    EXPECT_EQ(file.GetSize(), 10);
    char bytes[100];
    // A request for 100 bytes stops at the entry's length of 10 and leaves the file at its end.
    EXPECT_EQ(file.Read(bytes, 100), 10);
    EXPECT_TRUE(file.IsEof());
    file.Seek(0, kSeekStart);
    EXPECT_FALSE(file.IsEof());
    file.Seek(3, kSeekCurrent);
    // Seeking 3 from the start and then stepping back one leaves the position at 2.
    file.Unget();
    EXPECT_EQ(file.Tell(), 2);
    // Four bytes before the end of the ten-byte entry is offset 6, so the read returns the last
    // four bytes.
    file.Seek(-4, kSeekEnd);
    EXPECT_EQ(file.Read(bytes, 100), 4);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    file.Seek(0, kSeekStart);
    file.Unget(); // a step back from the start lands at the end
    EXPECT_EQ(file.Tell(), 10);
    // Pack entries take no writes, so writing returns 0.
    EXPECT_EQ(file.Write("x", 1), 0);
}

TEST_F(PackTest, DamagedPacksMountNothing)
{
    const struct
    {
        const char* pack;
        const char* entry; // an entry of the pack that must not appear
        const char* why;
    } cases[] = {
        {"bad_magic.cvp", "bad/magic.txt", "it does not begin with CVPK"},
        {"past_end.cvp", "past/good.txt", "entry past/end.txt runs past the end"},
        {"wrapping.cvp", "wrap/entry.txt", "entry wrap/entry.txt runs past the end"},
        {"short_table.cvp", "short/one.txt", "its table ends inside entry 1"},
        {"huge_count.cvp", "huge/count.txt", "its table claims 2147483647 entries"},
    };
    for (const auto& c : cases)
    {
        // The counts are taken again before each case, so each check compares with the state left
        // by the case before it.
        const int packs = GetPackCount();
        const size_t entries = gFileIndex.size();
        MountPack(&gFileIndex,
                  TString("::") + TString(Fixture(std::string("packs/") + c.pack).c_str()));
        EXPECT_EQ(GetPackCount(), packs) << c.pack;
        EXPECT_EQ(gFileIndex.size(), entries) << c.pack;
        EXPECT_FALSE(FileExists(c.entry)) << c.pack;
        // The log must name the pack and the reason it was refused.
        EXPECT_NE(LogText().find(std::string(c.pack) + " not mounted: " + c.why), std::string::npos)
            << c.pack << "\n"
            << LogText();
    }
}

TEST_F(PackTest, PacksWithoutEntriesTakeASlotOnly)
{
    // These packs are accepted but add no names: the pack count rises by one and the index keeps
    // its size, with nothing logged.
    for (const char* pack : {"empty.cvp", "negative_count.cvp"})
    {
        const int packs = GetPackCount();
        const size_t entries = gFileIndex.size();
        MountPack(&gFileIndex,
                  TString("::") + TString(Fixture(std::string("packs/") + pack).c_str()));
        EXPECT_EQ(GetPackCount(), packs + 1) << pack;
        EXPECT_EQ(gFileIndex.size(), entries) << pack;
    }
    EXPECT_EQ(LogText(), "");
}

TEST_F(PackTest, MountingAgainKeepsOpenEntriesReadable)
{
    using cvtools::BuildPack;
    cvtools::WriteBytes((mRoot / "assets/re.cvp").string(),
                        BuildPack({{"re/one.txt", "first version"}, {"re/gone.txt", "old only"}}));
    InitFileSystem();
    const int packs = GetPackCount();
    TFile open;
    ASSERT_TRUE(open.Open(TString("re/one.txt"), kFileRead));

    // The new pack replaces the old file by rename, as an installer would; the old mapping
    // must stay valid for the entry that is still open.
    cvtools::WriteBytes((mRoot / "new.cvp").string(), BuildPack({{"re/one.txt", "second"}}));
    std::filesystem::rename(mRoot / "new.cvp", mRoot / "assets/re.cvp");
    ClearFileIndex();
    InitFileSystem();
    // The replacement takes the same slot, so the pack count is unchanged, while the handle opened
    // earlier still reads the old bytes.
    EXPECT_EQ(GetPackCount(), packs);
    EXPECT_EQ(ReadAll(open), "first version");
    EXPECT_EQ(ReadVirtual("re/one.txt"), "second");

    // A location left over from the old table is checked against the new, shorter mapping.
    TFlatFileMap stale;
    // With the slot now holding the one-entry replacement, a range that reaches past its end is
    // refused, while a six-byte range, as long as "second", opens; a line mentioning the flat file
    // is logged.
    EXPECT_FALSE(stale.Open(TString::Format("@%d:40,100", packs - 1), kFileRead));
    EXPECT_TRUE(stale.Open(TString::Format("@%d:27,6", packs - 1), kFileRead));
    EXPECT_NE(LogText().find("from flat file"), std::string::npos);
}

TEST_F(PackTest, MemoryFilesHoldFullAddresses)
{
    static const char kBytes[] = "\x89PNG memory";
    std::vector<char> heap(kBytes, kBytes + sizeof kBytes);
    // The name is registered in mixed case and found below in lower case, and it resolves to a
    // location holding the block's address and size in decimal.
    RegisterMemoryFile(TString("My.PNG"), heap.data(), static_cast<int>(heap.size()));
    const TString location = ResolveFilePath(TString("my.png"), true);
    EXPECT_EQ(std::string(location.CStr()),
              "&" + std::to_string(reinterpret_cast<uintptr_t>(heap.data())) + "," +
                  std::to_string(heap.size()));
    EXPECT_EQ(ReadVirtual("MY.png"), std::string(kBytes, sizeof kBytes));

    TFile file;
    EXPECT_FALSE(file.Open(TString("my.png"), kFileWrite));
    EXPECT_FALSE(file.IsOpen());
    // Registering the same name with a null block and zero size removes it.
    RegisterMemoryFile(TString("My.PNG"), nullptr, 0);
    EXPECT_FALSE(FileExists("my.png"));

    TMemoryFile bad;
    // A location with a zero address, or one with no size after the address, does not open.
    EXPECT_FALSE(bad.Open(TString("&0,5"), kFileRead));
    EXPECT_FALSE(bad.Open(TString("&123"), kFileRead));
}

TEST_F(PackTest, BufferFileGrowsAndHandsOutItsBytes)
{
    TStringFileData buffer;
    ASSERT_TRUE(buffer.Open(TString(), kFileWrite));
    EXPECT_EQ(buffer.Write("12345", 5), 5);
    // After 5 bytes the capacity is 10, and after 20 more, making 25, it is 60.
    EXPECT_EQ(buffer.GetCapacity(), 10u);
    EXPECT_EQ(buffer.Write("abcdefghijklmnopqrst", 20), 20);
    EXPECT_EQ(buffer.GetCapacity(), 60u);
    EXPECT_EQ(buffer.GetSize(), 25);
    EXPECT_EQ(std::string(buffer.GetBuffer(), 25), "12345abcdefghijklmnopqrst");
    buffer.Seek(3, kSeekStart);
    // Overwriting at offset 3 changes bytes in place and leaves the size at 25.
    EXPECT_EQ(buffer.Write("XY", 2), 2);
    EXPECT_EQ(buffer.GetSize(), 25);

    TFile file;
    // The "buffer:" name opens a writable file in memory that can be read back after seeking to
    // the start.
    ASSERT_TRUE(file.Open(TString("buffer:"), kFileWrite));
    EXPECT_EQ(file.Write("abc", 3), 3);
    file.Seek(0, kSeekStart);
    EXPECT_EQ(ReadAll(file), "abc");
}

} // namespace
} // namespace TS50
