// Framework files on both sides, the whole-file helpers of the user folder, and the thread
// manager's numbered jobs.
#include "FrameworkTestSupport.h"

#include "game/framework/kxCThreadManager.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include "core/files/TReplacingFile.h"

#include <vector>

using namespace TS50;

namespace
{

// Adds nothing to FolderTest; its Write, Read and Index helpers and mRoot are used as they are.
class FrameworkFileTest : public frameworktest::FolderTest
{
};

} // namespace

TEST_F(FrameworkFileTest, OpensAssetAndUserSides)
{
    // The asset holds a zero byte, so its size is 10 while ReadAll's C string stops at "hello".
    Write("assets/gui/text.txt", std::string("hello\0tail", 10));
    Write("user/own.txt", "mine");
    Index();

    // A file from CreateFile starts on the asset side.
    std::shared_ptr<kxIFile> asset = kxCPlatformCV::CreateFile();
    EXPECT_FALSE(asset->IsInUserFolder());
    ASSERT_TRUE(asset->Open("gui/text.txt", "rb"));
    EXPECT_EQ(asset->GetSize(), 10);
    EXPECT_STREQ(asset->ReadAll().CStr(), "hello");
    // A missing file, mode "r" without b, and mode "ab" all fail to open, and the failed open
    // leaves the size at 0.
    EXPECT_FALSE(asset->Open("gui/none.txt", "rb"));
    EXPECT_FALSE(asset->Open("gui/text.txt", "r"));
    EXPECT_FALSE(asset->Open("gui/text.txt", "ab"));
    EXPECT_EQ(asset->GetSize(), 0);

    // On the user side, "wb" creates the file in a new saves folder, and Write and WriteBytes add
    // to it in order.
    kxCFileCV user;
    user.UseUserFolder();
    ASSERT_TRUE(user.Open("saves/new.txt", "wb"));
    user.Write("line one\n");
    EXPECT_EQ(user.WriteBytes("xy", 2), 2);
    user.Close();
    EXPECT_EQ(Read("user/saves/new.txt"), "line one\nxy");

    // Exists's second argument picks the side: true is the user folder, false the assets.
    EXPECT_TRUE(kxCFileCV::Exists("own.txt", true));
    EXPECT_FALSE(kxCFileCV::Exists("own.txt", false));
    EXPECT_TRUE(kxCFileCV::Exists("gui/text.txt", false));
    EXPECT_FALSE(kxCFileCV::Exists("gui/text.txt", true));
}

TEST_F(FrameworkFileTest, FindUserFileWalksInNameOrderAndADeleteLoopEnds)
{
    // The files are written out of name order. globalValues.dat and the file one folder down must
    // not match the "user" prefix search.
    Write("user/user01.dat", "1");
    Write("user/user00.dat", "0");
    Write("user/globalValues.dat", "g");
    Write("user/user/inside.dat", "not a top-level file");
    Index();
    std::vector<std::string> found;
    // The guard ends the loop after ten rounds, so a search that kept returning a deleted name
    // fails the test instead of hanging.
    for (int guard = 0; guard < 10; ++guard)
    {
        const TString name = kxCFileCV::FindUserFile("user");
        if (name.IsEmpty())
            break;
        found.emplace_back(name.CStr());
        EXPECT_TRUE(kxCFileCV::DeleteUserFile(name));
    }
    EXPECT_EQ(found, (std::vector<std::string>{"user00.dat", "user01.dat"}));
    // Either spelling is accepted for the file that must survive the loop.
    EXPECT_TRUE(std::filesystem::exists(mRoot / "user/globalvalues.dat") ||
                std::filesystem::exists(mRoot / "user/globalValues.dat"));

    // A name the index still remembers for a file gone from the disk is passed over.
    kxCFileCV gone;
    gone.UseUserFolder();
    // Opening and closing makes the index learn user05.dat. The file is then removed from the disk
    // without the index being told.
    ASSERT_TRUE(gone.Open("user05.dat", "wb"));
    gone.Close();
    std::filesystem::remove(mRoot / "user/user05.dat");
    EXPECT_TRUE(kxCFileCV::FindUserFile("user").IsEmpty());
}

TEST_F(FrameworkFileTest, WholeUserFilesAreReplacedAndReadWhole)
{
    Index();
    // Seven bytes including a zero byte; ReadUserFile reports the count and fills the vector with
    // exactly those bytes.
    ASSERT_TRUE(WriteUserFile("blob.bin", "abc\0def", 7));
    int bytes = -1;
    std::vector<char> data;
    ASSERT_TRUE(ReadUserFile(bytes, "blob.bin", data));
    EXPECT_EQ(bytes, 7);
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("abc\0def", 7));

    // A second write replaces the whole content, and no temporary name is left behind in the user
    // folder.
    ASSERT_TRUE(WriteUserFile("blob.bin", "z", 1));
    EXPECT_EQ(Read("user/blob.bin"), "z");
    for (const auto& entry : std::filesystem::directory_iterator(mRoot / "user"))
        EXPECT_FALSE(TReplacingFile::IsTemporaryName(entry.path().filename().string()))
            << entry.path();
    EXPECT_STREQ(kxCFileCV::FindUserFile("blob").CStr(), "blob.bin");

    // Null data with length 0 is accepted. Null data with length 3 is refused, and so is a path
    // that leaves the user folder.
    ASSERT_TRUE(WriteUserFile("empty.bin", nullptr, 0));
    ASSERT_TRUE(ReadUserFile(bytes, "empty.bin", data));
    EXPECT_EQ(bytes, 0);
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(ReadUserFile(bytes, "missing.bin", data));
    EXPECT_FALSE(WriteUserFile("../outside.bin", "x", 1));
    EXPECT_FALSE(WriteUserFile("bad.bin", nullptr, 3));
}

TEST_F(FrameworkFileTest, ReadLinesReadsAPlainFile)
{
    // Lines split at \n only: the \r stays on "second\r" and the empty line is kept.
    Write("plain/lines.txt", "first\nsecond\r\n\nlast");
    kxCFileCV file;
    file.ReadLines("plain/lines.txt");
    std::vector<std::string> lines;
    TString line;
    while (file.NextLine(&line))
        lines.emplace_back(line.CStr());
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second\r", "", "last"}));

    // A missing file leaves zero lines, and NextLine fails at once.
    file.ReadLines("plain/none.txt");
    EXPECT_EQ(file.GetLineCount(), 0);
    EXPECT_FALSE(file.NextLine(&line));
}

TEST(ThreadManager, JobsRunAtOnceUnderRisingIds)
{
    kxCThreadManager::Create();
    ASSERT_TRUE(gThreadManager);
    int runs = 0;
    // The lambda captures nothing, so it converts to a plain function pointer. It increments the
    // int passed as data.
    auto job = [](void* data)
    {
        ++*static_cast<int*>(data);
        return 0;
    };
    for (int expected = 0; expected < 3; ++expected)
    {
        // StartThread has run the job before it returns, and ids start at 0.
        EXPECT_EQ(gThreadManager->StartThread(job, &runs, 0.0f), expected);
        EXPECT_EQ(runs, expected + 1);
        EXPECT_TRUE(gThreadManager->IsFinished(expected));
    }
    // Ids never handed out, such as 3 and -1, count as finished.
    EXPECT_TRUE(gThreadManager->IsFinished(3));
    EXPECT_TRUE(gThreadManager->IsFinished(-1));
    EXPECT_EQ(gThreadManager->GetThreadCount(), 3);
    // Reaping drops every finished job, but the next id continues at 3.
    gThreadManager->ReapFinished();
    EXPECT_EQ(gThreadManager->GetThreadCount(), 0);
    // Ids keep rising after a reap.
    EXPECT_EQ(gThreadManager->StartThread(job, &runs, 0.0f), 3);
    kxCThreadManager::Destroy();
    EXPECT_FALSE(gThreadManager);
}
