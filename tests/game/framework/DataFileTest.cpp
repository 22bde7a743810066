// Checksummed data files: the byte image, loading statuses, change tracking, refused texts and
// saves that never tear the previous file.
#include "FrameworkTestSupport.h"

#include "tests/support/DiskFaults.h"

#include "game/framework/kxCDataFile.h"
#include "game/framework/wrappers/kxCFileCV.h"

#include "core/files/TFile.h"
#include "core/files/TReplacingFile.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

using namespace TS50;

namespace
{

// Every test sets this key in SetUp, and the images built here mix it into their checksum the same
// way.
constexpr uint32_t kTestKey = 0x1234ABCDu;

// Splits the value into four bytes, lowest first. For example, 8 gives the bytes 08 00 00 00.
std::string LittleEndian(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// A file image written the way the format describes it, independently of the writer.
std::string Image(const std::string& text, size_t padding)
{
    // The layout is the text length, then the text's HashString65599 XORed with the key, then the
    // text, then the given number of NUL bytes.
    return LittleEndian(uint32_t(text.size())) + LittleEndian(HashString65599(text) ^ kTestKey) +
           text + std::string(padding, '\0');
}

// The key is set in SetUp, so any store built in a test body already loads and saves with it.
class DataFileTest : public frameworktest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        kxCDataFile::SetIntegrityKey(kTestKey);
    }
    void TearDown() override
    {
        kxCDataFile::SetIntegrityKey(0);
        FolderTest::TearDown();
    }
    // A saved store holding name=Ada, which loads with status 0.
    void SaveFirstVersion()
    {
        // Written through the real saver, so later checks compare against a file the code itself
        // produced.
        kxCDataFile store("player");
        store.SetString("name", "Ada");
        ASSERT_TRUE(store.Save());
    }
    void ExpectFirstVersionLoads()
    {
        kxCDataFile again("player");
        EXPECT_EQ(again.GetStatus(), kxCDataFile::kLoaded);
        EXPECT_STREQ(again.GetString("name").CStr(), "Ada");
        // No temporary name from a replacing write may be left in user/, whether or not a save
        // failed.
        for (const auto& entry : std::filesystem::directory_iterator(mRoot / "user"))
            EXPECT_FALSE(TReplacingFile::IsTemporaryName(entry.path().filename().string()))
                << entry.path();
    }
};

} // namespace

// Reference values for the hash inside the checksum. A different hash would make existing files
// fail the check and read as damaged.
TEST(DataFileHash, HashString65599Vectors)
{
    EXPECT_EQ(HashString65599(""), 0u);
    EXPECT_EQ(HashString65599("a"), 97u);
    EXPECT_EQ(HashString65599("ab"), 6363168u);
    EXPECT_EQ(HashString65599("key=value\t"), 1407861628u);
    // A byte above 0x7F counts as negative.
    EXPECT_EQ(HashString65599("\xE9"), 0xFFFF0016u);
}

TEST_F(DataFileTest, SavedImagesMatchTheFormat)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> pairs;
        std::string text;
        // The padding the saver adds is at least one NUL, then enough to bring the text to a
        // multiple of four bytes. L = 8 needs 4, L = 11 needs 1, and an empty text needs 4.
        size_t padding;
    } cases[] = {
        {{}, "", 4},
        {{{"abc", "def"}}, "abc=def\t", 4},          // L = 8
        {{{"abcd", "efghi"}}, "abcd=efghi\t", 1},    // L = 11
        {{{"b", "2"}, {"a", "1"}}, "a=1\tb=2\t", 4}, // key order
    };
    for (const Case& c : cases)
    {
        // Deleting the file first makes each store start as kMissing.
        kxCFileCV::DeleteUserFile("s.dat");
        kxCDataFile store("s");
        EXPECT_EQ(store.GetStatus(), kxCDataFile::kMissing);
        store.SetString("gone", "x");
        // An erased key must never reach the text: none of the expected texts holds gone.
        store.EraseAllContaining("gone");
        for (const auto& [key, value] : c.pairs)
            store.SetString(key, value);
        // GetTextSize counts only the key=value\t bytes, without the header or padding.
        EXPECT_EQ(store.GetTextSize(), int(c.text.size()));
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.IsDirty());
        // Pairs are written sorted by key: setting b before a still gives a=1\tb=2\t.
        EXPECT_EQ(Read("user/s.dat"), Image(c.text, c.padding)) << c.text;
    }
    // The last case has 8 header bytes, 8 text bytes and 4 NULs, which makes 20.
    EXPECT_EQ(Read("user/s.dat").size(), 20u);
}

// Byte 10 is the third text byte after the 8-byte header, so flipping it breaks the checksum. Byte
// 0 is the stored length, and the load succeeds despite it.
TEST_F(DataFileTest, LoadStatusesOfWrittenImages)
{
    const std::string good = Image("name=Ada\tscore=12\t", 2);
    std::string flipped = good;
    flipped[10] ^= 0x01;
    std::string lengthWrong = good;
    lengthWrong[0] = 99; // the stored length is not used
    struct Case
    {
        const char* what;
        std::string bytes;
        int status;
        int count;
    } cases[] = {
        {"good", good, kxCDataFile::kLoaded, 2},
        {"length ignored", lengthWrong, kxCDataFile::kLoaded, 2},
        {"flipped byte", flipped, kxCDataFile::kDamaged, 0},
        {"cut in the header", good.substr(0, 6), kxCDataFile::kDamaged, 0},
        {"empty file", "", kxCDataFile::kDamaged, 0},
        {"no NUL after the text", good.substr(0, good.size() - 2), kxCDataFile::kDamaged, 0},
        {"value without tab", Image("a=1\tb=2", 1), kxCDataFile::kLoaded, 1},
        {"key without =", Image("a=1\tjunk", 4), kxCDataFile::kLoaded, 1},
        {"first key wins", Image("a=1\ta=2\t", 4), kxCDataFile::kLoaded, 1},
    };
    // A damaged file yields no pairs, and loading never marks the store dirty.
    for (const Case& c : cases)
    {
        Write("user/p.dat", c.bytes);
        kxCDataFile store("p");
        EXPECT_EQ(store.GetStatus(), c.status) << c.what;
        EXPECT_EQ(int(store.GetPairs().size()), c.count) << c.what;
        EXPECT_FALSE(store.IsDirty()) << c.what;
    }
    // With a repeated key, the value kept is the first one.
    Write("user/p.dat", Image("a=1\ta=2\t", 4));
    EXPECT_STREQ(kxCDataFile("p").GetString("a").CStr(), "1");

    // Another integrity key reads the same file as damaged.
    Write("user/p.dat", good);
    // The same bytes checked under a different key fail the checksum.
    kxCDataFile::SetIntegrityKey(kTestKey + 1);
    EXPECT_EQ(kxCDataFile("p").GetStatus(), kxCDataFile::kDamaged);
}

// Only real changes make the store dirty. Setting an equal value, even as the string "3" for an
// int 3, leaves it clean.
TEST_F(DataFileTest, ChangesMarkTheStoreDirty)
{
    kxCDataFile store("d");
    store.SetInt("hints", 3);
    EXPECT_TRUE(store.IsDirty());
    ASSERT_TRUE(store.Save());

    // An equal value changes nothing.
    store.SetString("hints", "3");
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(store.GetInt("hints"), 3);
    // GetInt gives 0 both for a missing key and for text that is not a number.
    EXPECT_EQ(store.GetInt("missing"), 0);
    store.SetString("word", "abc");
    EXPECT_EQ(store.GetInt("word"), 0);
    ASSERT_TRUE(store.Save());

    store.SetString("lvl1_done", "0");
    store.SetString("lvl2_done", "1");
    ASSERT_TRUE(store.Save());
    // Every key holding the substring is set. The store becomes dirty only when some value
    // actually differs.
    store.SetAllContaining("_done", "1");
    EXPECT_TRUE(store.IsDirty());
    EXPECT_STREQ(store.GetString("lvl1_done").CStr(), "1");
    ASSERT_TRUE(store.Save());
    store.SetAllContaining("_done", "1");
    EXPECT_FALSE(store.IsDirty());

    // An erasure alone reaches the disk: a progress reset is not lost.
    store.EraseAllContaining("nothing such");
    // An erasure that matches nothing stays clean. Erasing real keys makes the store dirty, so the
    // save drops them, and the reload shows the other keys kept.
    EXPECT_FALSE(store.IsDirty());
    store.EraseAllContaining("_done");
    EXPECT_TRUE(store.IsDirty());
    ASSERT_TRUE(store.Save());
    kxCDataFile again("d");
    EXPECT_TRUE(again.GetString("lvl2_done").IsEmpty());
    EXPECT_STREQ(again.GetString("word").CStr(), "abc");
}

// Keys with = or a tab, values with a tab, and any text holding a NUL would break the key=value\t
// layout. Each such set, including one through SetAllContaining, is dropped with a log line and
// leaves the store clean.
TEST_F(DataFileTest, TextsTheFormatCannotHoldAreRefused)
{
    kxCDataFile store("r");
    const char* badKeys[] = {"a=b", "a\tb"};
    for (const char* key : badKeys)
        store.SetString(key, "v");
    store.SetString("name", "Ada\tLovelace");
    // The length argument keeps the embedded NUL in the TString.
    store.SetString(TString("nu\0l", 4), "v");
    store.SetString("name2", TString("x\0y", 3));
    store.SetAllContaining("", "tab\there");
    EXPECT_TRUE(store.GetPairs().empty());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_NE(LogText().find("Refused to store"), std::string::npos);

    // Player-typed text of any other kind round-trips.
    store.SetString("name", "Zo\xC3\xAB \"the\" =, best");
    ASSERT_TRUE(store.Save());
    EXPECT_STREQ(kxCDataFile("r").GetString("name").CStr(), "Zo\xC3\xAB \"the\" =, best");
}

// Under a full disk the save returns false, logs, and leaves the store dirty so the change is
// kept. The old file still loads and no temporary file remains.
TEST_F(DataFileTest, AFailedWriteBeforeTheRenameKeepsTheOldFile)
{
    SaveFirstVersion();
    kxCDataFile store("player");
    store.SetString("name", "Bea");
    {
        // The disk is full: the new bytes never all reach storage.
        ScopedDiskFault full(DiskFault::kFullDisk);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_TRUE(store.IsDirty());
    EXPECT_NE(LogText().find("Could not save player.dat"), std::string::npos);
    ExpectFirstVersionLoads();

    // The next save, with the disk back, writes the change.
    ASSERT_TRUE(store.Save());
    EXPECT_STREQ(kxCDataFile("player").GetString("name").CStr(), "Bea");
}

// A file that is there but cannot be read is told apart from a damaged one, and a store that
// could not read its file never writes over it; a file too large to be a save is damaged.
TEST_F(DataFileTest, UnreadableIsNotDamagedAndIsNeverSavedOver)
{
    // A directory named folder.dat exists but cannot be read. huge.dat is grown to one byte past
    // kMaxWholeFileBytes.
    std::filesystem::create_directories(mRoot / "user/folder.dat/inside");
    // The comma expression writes the empty file first, then yields its path for resize_file.
    std::filesystem::resize_file((Write("user/huge.dat", ""), mRoot / "user/huge.dat"),
                                 std::uintmax_t(kMaxWholeFileBytes) + 1);
    kxCDataFile folder("folder");
    EXPECT_EQ(folder.GetStatus(), kxCDataFile::kReadError);
    // kReadError makes CanSave false, so Save refuses and the directory stays in place. The
    // oversized file counts as damaged and may be saved over.
    EXPECT_FALSE(folder.CanSave());
    folder.SetString("name", "Bea");
    EXPECT_FALSE(folder.Save());
    EXPECT_TRUE(folder.IsDirty());
    EXPECT_TRUE(std::filesystem::exists(mRoot / "user/folder.dat/inside"));
    const std::string log = LogText();
    EXPECT_NE(log.find("folder.dat could not be read (Is a directory)"), std::string::npos) << log;
    EXPECT_NE(log.find("folder.dat was not saved"), std::string::npos) << log;

    kxCDataFile huge("huge");
    EXPECT_EQ(huge.GetStatus(), kxCDataFile::kDamaged);
    EXPECT_TRUE(huge.CanSave());
    EXPECT_EQ(kxCDataFile("absent").GetStatus(), kxCDataFile::kMissing);
}

TEST_F(DataFileTest, AReadOnlyUserFolderKeepsTheOldFile)
{
    SaveFirstVersion();
    Write("user/locked.dat", Image("a=1\t", 3));
    Index();
    // locked.dat exists but cannot be opened, and user/ cannot take new entries, so a replacing
    // write has nowhere to go.
    chmod((mRoot / "user/locked.dat").c_str(), 0);
    chmod((mRoot / "user").c_str(), 0555);
    {
        frameworktest::ScopedNoPermissionOverride asPlayer;
        // If this process can still write into the read-only folder, the save could succeed, so
        // the test is skipped.
        if (FILE* probe = std::fopen((mRoot / "user/probe").c_str(), "wb"))
        {
            std::fclose(probe);
            GTEST_SKIP() << "this process may write into read-only folders";
        }
        // The save fails, the store stays dirty, and player.dat still loads with Ada.
        kxCDataFile store("player");
        store.SetString("name", "Bea");
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(store.IsDirty());
        ExpectFirstVersionLoads();
        // A file that exists but cannot be opened.
        EXPECT_EQ(kxCDataFile("locked").GetStatus(), kxCDataFile::kReadError);
    }
    EXPECT_NE(LogText().find("Could not save player.dat"), std::string::npos);
}
