// The safe-file writer: a target is replaced whole or not at all, whatever step fails, and the
// temporary files a crash leaves behind are recognised and removed.
#include "tests/core/files/FilesTestSupport.h"

#include "tests/support/DiskFaults.h"

#include "core/files/TReplacingFile.h"

#include <algorithm>
#include <vector>

namespace TS50
{
namespace
{

namespace fs = std::filesystem;

class ReplacingFileTest : public FilesTest
{
protected:
    std::vector<std::string> Names(const std::string& relative) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mRoot / relative))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool WriteWhole(const std::string& relative, const std::string& bytes) const
    {
        return TReplacingFile::WriteWhole((mRoot / relative).string(), bytes.data(), bytes.size());
    }
};

TEST_F(ReplacingFileTest, ReplacesTheTargetWholeAndLeavesNothingBeside)
{
    ASSERT_TRUE(WriteWhole("User/save.dat", "first"));
    ASSERT_TRUE(WriteWhole("User/save.dat", "second, longer"));
    ASSERT_TRUE(WriteWhole("User/empty.dat", ""));
    EXPECT_EQ(ReadDisk(mRoot / "User/save.dat"), "second, longer");
    EXPECT_EQ(ReadDisk(mRoot / "User/empty.dat"), "");
    EXPECT_EQ(Names("User"), (std::vector<std::string>{"empty.dat", "save.dat"}));

    // While it is written, the new content lives under a temporary name of the known form.
    TReplacingFile file;
    ASSERT_TRUE(file.Open((mRoot / "User/save.dat").string()));
    ASSERT_TRUE(file.Write("third", 5));
    const std::vector<std::string> during = Names("User");
    ASSERT_EQ(during.size(), 3u);
    const std::string temporary = during[2];
    EXPECT_EQ(temporary.rfind("save.dat.", 0), 0u) << temporary;
    EXPECT_TRUE(TReplacingFile::IsTemporaryName(temporary)) << temporary;
    // Dropped without a commit: the target stays and the temporary file goes.
    file.Discard();
    EXPECT_EQ(ReadDisk(mRoot / "User/save.dat"), "second, longer");
    EXPECT_EQ(Names("User"), (std::vector<std::string>{"empty.dat", "save.dat"}));
}

TEST_F(ReplacingFileTest, AFolderThatCannotTakeTheFileLeavesNothing)
{
    Write("plain", "keep");
    // The target's name is taken by a folder: the finished file cannot be put in place.
    fs::create_directories(mRoot / "sub/save.dat/inner");
    EXPECT_FALSE(WriteWhole("missing/save.dat", "x"));
    EXPECT_FALSE(fs::exists(mRoot / "missing"));
    EXPECT_FALSE(WriteWhole("plain/save.dat", "x"));
    EXPECT_EQ(ReadDisk(mRoot / "plain"), "keep");
    EXPECT_FALSE(WriteWhole("sub/save.dat", "x"));
    EXPECT_EQ(Names("sub"), std::vector<std::string>{"save.dat"});
    EXPECT_TRUE(fs::exists(mRoot / "sub/save.dat/inner"));
    EXPECT_FALSE(TReplacingFile::WriteWhole("", "x", 1));
}

// Each failing step keeps the old file whole and leaves no temporary file; a failed folder sync
// comes after the rename, so the new file is in place, but the commit still reports failure.
TEST_F(ReplacingFileTest, EveryFailingStepIsReportedAndKeepsTheOldFile)
{
    const struct
    {
        DiskFault fault;
        const char* content;
    } cases[] = {
        {DiskFault::kWrite, "old"},
        {DiskFault::kFullDisk, "old"},
        {DiskFault::kFileSync, "old"},
        {DiskFault::kRename, "old"},
        {DiskFault::kFolderSync, "a new and longer text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(DiskFaultName(c.fault));
        ASSERT_TRUE(WriteWhole("User/save.dat", "old"));
        {
            ScopedDiskFault fault(c.fault);
            EXPECT_FALSE(WriteWhole("User/save.dat", "a new and longer text"));
            EXPECT_GE(ScopedDiskFault::Calls(), 1);
        }
        EXPECT_EQ(ReadDisk(mRoot / "User/save.dat"), c.content);
        EXPECT_EQ(Names("User"), std::vector<std::string>{"save.dat"});
    }
}

TEST_F(ReplacingFileTest, StaleTemporaryFilesAreRecognisedAndRemoved)
{
    const struct
    {
        const char* name;
        bool temporary;
    } cases[] = {
        {"user00.dat.Ab3xZ9.tmp", true},
        {"dxdiag.xml.000000.tmp", true},
        {"x.aaaaaa.tmp", true},
        {".aaaaaa.tmp", false},
        {"user00.dat.tmp", false},
        {"user00.dat.Ab3xZ.tmp", false},
        {"user00.dat.Ab3x-9.tmp", false},
        {"user00.dat_Ab3xZ9.tmp", false},
        {"user00.dat.Ab3xZ9.tmpx", false},
        {"user00.dat", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TReplacingFile::IsTemporaryName(c.name), c.temporary) << c.name;
        Write(std::string("User/") + c.name, "x");
    }
    // A sub-folder of that form, and temporary files inside sub-folders, are not touched.
    fs::create_directories(mRoot / "User/folder.aaaaaa.tmp");
    Write("User/sub/user00.dat.Ab3xZ9.tmp", "x");

    EXPECT_EQ(TReplacingFile::RemoveStale(Path("User").CStr()), 3);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(mRoot / "User" / c.name), !c.temporary) << c.name;
    EXPECT_TRUE(fs::exists(mRoot / "User/folder.aaaaaa.tmp"));
    EXPECT_TRUE(fs::exists(mRoot / "User/sub/user00.dat.Ab3xZ9.tmp"));
    EXPECT_EQ(TReplacingFile::RemoveStale(Path("missing").CStr()), 0);
}

} // namespace
} // namespace TS50
