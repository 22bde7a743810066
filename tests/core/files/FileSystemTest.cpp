/*
 * Exercises the virtual file system against the scratch folder that FilesTest builds. It covers
 * how each name form resolves to a disk path: asset keys, the user:, common: and desktop:
 * prefixes, and '::' disk paths. It also covers which names may be written, deleted or renamed,
 * and how the index and a name list in final.txt or quillmark.txt hide entries. Several tests
 * write their files before calling InitFileSystem, so the index it builds already sees them.
 * Handle functions, closed files and the built-in cursor picture are checked last.
 */
#include "tests/core/files/FilesTestSupport.h"

#include "tests/support/DiskFaults.h"

#include "core/files/ImageFiles.h"
#include "core/files/SystemCursorImage.h"
#include "core/files/TFile.h"
#include "core/files/TMemoryFile.h"
#include "core/platform/EngineServices.h"
#include "core/platform/Settings.h"
#include "core/platform/SystemCursorPicture.h"

#include <vector>

namespace TS50
{
namespace
{

// Returns the bytes behind a virtual name, or "<closed>" when the open fails, so a test can tell a
// missing file from an empty one. The buffer is sized from GetSize and then shrunk to the count
// Read returns, so a short read yields only the bytes actually read.
std::string ReadVirtual(const char* name)
{
    TFile file;
    if (!file.Open(TString(name), kFileRead))
        return "<closed>";
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    bytes.resize(static_cast<size_t>(file.Read(bytes.data(), file.GetSize())));
    return bytes;
}

// Calls FileFindNext with one TString until it returns false, keeping each name in the order it
// comes.
std::vector<std::string> FindAll(const char* folder, bool recursive)
{
    std::vector<std::string> names;
    TString name;
    while (FileFindNext(TString(folder), name, recursive))
        names.push_back(name.CStr());
    return names;
}

class FileSystemTest : public FilesTest
{
protected:
    // Puts one file in each area the tests resolve. Asset names have mixed case. There is a
    // profile under User, a string file under Common and a picture under Desktop. A file with a
    // space in its name sits outside every data folder, so only a '::' disk path reaches it.
    void SetUp() override
    {
        FilesTest::SetUp();
        Write("assets/Fonts/Default.MVEC", "font");
        Write("assets/x.png", "x");
        Write("User/Profiles/X.dat", "profile");
        Write("Common/strings_fr.xml", "fr");
        Write("Desktop/shot.png", "shot");
        Write("plain/Disk File.txt", "disk");
    }
};

TEST_F(FileSystemTest, ResolvesEachNameFormByKeyWhileDiskPathsKeepTheirCase)
{
    // The index is built here, after SetUp has written its files, so the asset cases below can
    // find them.
    InitFileSystem();
    const std::string root = mRoot.string();
    struct Case
    {
        const char* name;
        bool mustExist;
        std::string location; // empty: does not resolve
    };
    // Each entry is: the name, whether the file must already exist, and the expected path. Asset
    // keys resolve to the path with the disk's own case, but a backslash straight in an asset key,
    // or no separator after assets, finds nothing. Prefixed names map to absolute paths under the
    // data folders. user:Save\\New.dat resolves only when it need not exist. A '::' name resolves
    // only with its exact case. A bare name that is not on disk resolves to nothing, even when it
    // need not exist.
    const Case cases[] = {
        {"fonts/default.mvec", true, "assets/Fonts/Default.MVEC"},
        {"Fonts/Default.MVEC", true, "assets/Fonts/Default.MVEC"},
        {"fonts\\default.mvec", true, ""},
        {"assets\\fonts/default.mvec", true, "assets/Fonts/Default.MVEC"},
        {"ASSETS/x.png", true, "assets/x.png"},
        {"assetsx.png", true, ""},
        {"user:profiles/x.dat", true, root + "/User/Profiles/X.dat"},
        {"USER:Profiles\\X.dat", true, root + "/User/Profiles/X.dat"},
        {"user:Save/New.dat", true, ""},
        {"user:Save\\New.dat", false, root + "/User/Save/New.dat"},
        {"common:strings_fr.xml", true, root + "/Common/strings_fr.xml"},
        {"desktop:shot.png", true, root + "/Desktop/shot.png"},
        {"desktop:none.png", true, ""},
        {"::plain/Disk File.txt", true, "plain/Disk File.txt"},
        {"::plain/disk file.txt", false, ""},
        {"new.dat", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveFilePath(TString(c.name), c.mustExist).CStr(), c.location) << c.name;

    // A name that resolved without having to exist is cached and then counts as existing.
    EXPECT_TRUE(FileExists("user:save\\new.dat"));
    // A third casing, unlike both the disk and the earlier cases, still reads the asset's bytes
    // because lookup goes by key.
    EXPECT_EQ(ReadVirtual("Fonts/DEFAULT.mvec"), "font");
}

TEST_F(FileSystemTest, DiskPathNamesAreNeverCachedOrCreated)
{
    EXPECT_TRUE(FileExists("::plain/Disk File.txt"));
    // Removing the file makes the next check fail, which shows the first FileExists kept no cached
    // entry for the '::' name.
    std::filesystem::remove(mRoot / "plain/Disk File.txt");
    EXPECT_FALSE(FileExists("::plain/Disk File.txt"));

    TFile file;
    // Writing is refused both for a new '::' path and for a bare name with no data-folder prefix,
    // and the failed open leaves the file closed.
    EXPECT_FALSE(file.Open(TString("::plain/new.txt"), kFileWrite));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(TString("new.dat"), kFileWrite));
}

TEST_F(FileSystemTest, WritingUnderUserCreatesFoldersAndRefusesEscapes)
{
    TFile file;
    // The missing save/deep folders are created by the open. On disk the subfolders keep the case
    // given in the name, under the User folder.
    ASSERT_TRUE(file.Open(TString("user:save/deep/new.dat"), kFileWrite));
    EXPECT_EQ(file.Write("saved", 5), 5);
    file.Close();
    EXPECT_EQ(ReadDisk(mRoot / "User/save/deep/new.dat"), "saved");
    EXPECT_EQ(ReadVirtual("user:save/deep/new.dat"), "saved");

    // Names that climb out of their data folder with '..' are refused, each with a log line that
    // names it.
    for (const char* name : {"user:../escaped.dat", "common:save/../../escaped.dat"})
    {
        EXPECT_FALSE(file.Open(TString(name), kFileWrite)) << name;
        EXPECT_NE(LogText().find(std::string("Refused to write ") + name), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(mRoot / "escaped.dat"));
}

TEST_F(FileSystemTest, DeletesOnlyUserFiles)
{
    InitFileSystem();
    Write("User/old.dat", "old");
    Write("escaped.dat", "keep");
    static const char kBytes[] = "memory";
    // The length 6 covers the text without its terminating zero.
    RegisterMemoryFile(TString("mem.bin"), kBytes, 6);
    // An escape from user:, an asset and a missing user file are all refused. A user file and a
    // registered memory file are removed. The checks after the loop show the refused names left
    // their files in place.
    const struct
    {
        const char* name;
        bool deleted;
    } cases[] = {
        {"user:../escaped.dat", false},
        {"fonts/default.mvec", false},
        {"user:missing.dat", false},
        {"user:old.dat", true},
        {"mem.bin", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileDelete(TString(c.name)), c.deleted) << c.name;
    EXPECT_FALSE(std::filesystem::exists(mRoot / "User/old.dat"));
    EXPECT_TRUE(std::filesystem::exists(mRoot / "escaped.dat"));
    EXPECT_TRUE(std::filesystem::exists(mRoot / "assets/Fonts/Default.MVEC"));
    // Deleted names also drop out of what FileExists reports.
    EXPECT_FALSE(FileExists("user:old.dat"));
    EXPECT_FALSE(FileExists("mem.bin"));
}

TEST_F(FileSystemTest, RenamesOnlyWithinTheUserFolder)
{
    InitFileSystem();
    Write("User/new.tmp", "new");
    Write("User/save.dat", "old");
    Write("escaped.dat", "keep");
    // A rename fails when the source is missing, when either side leaves the user folder, or when
    // the target is not a user name. The last case moves new.tmp onto the existing save.dat and
    // replaces its content.
    const struct
    {
        const char* from;
        const char* to;
        bool renamed;
    } cases[] = {
        {"user:missing.tmp", "user:save.dat", false},
        {"user:new.tmp", "user:../escaped.dat", false},
        {"user:../escaped.dat", "user:x.dat", false},
        {"user:new.tmp", "fonts/x.dat", false},
        {"user:new.tmp", "user:save.dat", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileRename(TString(c.from), TString(c.to)), c.renamed) << c.from << c.to;
    EXPECT_EQ(ReadDisk(mRoot / "User/save.dat"), "new");
    EXPECT_EQ(ReadDisk(mRoot / "escaped.dat"), "keep");
    // The index follows: the old name is gone from the walk, the new one found.
    TString name;
    std::vector<std::string> walk;
    while (FileFindNext(TString("user:"), name, false))
        walk.emplace_back(name.CStr());
    EXPECT_EQ(walk, std::vector<std::string>{"user:save.dat"});
}

// A rename or a removal is followed by a sync of its folder, so that it survives a power cut;
// when that sync fails the change is made but reported as not done.
TEST_F(FileSystemTest, RenamesAndRemovalsSyncTheirFolder)
{
    InitFileSystem();
    Write("User/new.dat", "new");
    Write("User/old.dat", "old");
    // The fault is in place for both operations below, so each must report failure even though its
    // change reaches the disk.
    ScopedDiskFault fault(DiskFault::kFolderSync, 1, true);
    EXPECT_FALSE(FileRename("user:new.dat", "user:save.dat"));
    EXPECT_EQ(ReadDisk(mRoot / "User/save.dat"), "new");
    // Calls counts the syncs seen so far; the delete must add more, so it syncs on its own rather
    // than relying on the rename's sync.
    const int renameSyncs = ScopedDiskFault::Calls();
    EXPECT_GE(renameSyncs, 1);
    EXPECT_FALSE(FileDelete("user:old.dat"));
    EXPECT_FALSE(std::filesystem::exists(mRoot / "User/old.dat"));
    EXPECT_GT(ScopedDiskFault::Calls(), renameSyncs);
}

TEST_F(FileSystemTest, NameListHidesFilesAndFolders)
{
    Write("assets/fonts/old/c.mvec", "c");
    // The list separates entries with tabs, spaces and CR LF, and its case differs from the
    // assets. It names a file and a whole folder.
    Write("final.txt", "X.PNG\tearly.txt -*\r\nx.png\n fonts\n");
    InitFileSystem();
    // x.png and everything under fonts, subfolders included, vanish, while user files stay
    // visible.
    EXPECT_FALSE(FileExists("x.png"));
    EXPECT_FALSE(FileExists("fonts/default.mvec"));
    EXPECT_FALSE(FileExists("fonts/old/c.mvec"));
    EXPECT_EQ(gFileIndex.count(TString("x.png")), 0u);
    EXPECT_EQ(gFileExclusionSet.count(TString("early.txt")), 0u);
    EXPECT_TRUE(FileExists("user:profiles/x.dat"));

    EXPECT_TRUE(LoadFileExclusionList("-*", true));
    EXPECT_FALSE(LoadFileExclusionList("a b", true));
    EXPECT_FALSE(LoadFileExclusionList("A", false));
    EXPECT_EQ(gFileExclusionSet.size(), 1u);
}

TEST_F(FileSystemTest, NameListOfTheLimitSizeIsIgnored)
{
    // SetQuillmarkSwitch chooses which of the two lists counts, and the other is left empty. A
    // list padded with spaces to 99999 bytes hides x.png. At 100000 bytes the list is ignored, so
    // x.png is found again.
    for (const bool quillmark : {false, true})
    {
        for (const size_t size : {size_t(99999), size_t(100000)})
        {
            // Each round starts from an empty index and a reset exclusion list, so the previous
            // round's list cannot hide x.png.
            ClearFileIndex();
            LoadFileExclusionList("-*", true);
            std::string list = "x.png";
            list.resize(size, ' ');
            Write(quillmark ? "quillmark.txt" : "final.txt", list);
            Write(quillmark ? "final.txt" : "quillmark.txt", "");
            SetQuillmarkSwitch(quillmark);
            InitFileSystem();
            EXPECT_EQ(FileExists("x.png"), size == 100000) << size << " " << quillmark;
        }
    }
}

TEST_F(FileSystemTest, HostedModeIndexesNoDataFolders)
{
    // The setting only has to hold while the index is built; it is put back to "0" at once.
    SetSetting(TString("activex"), TString("1"));
    InitFileSystem();
    SetSetting(TString("activex"), TString("0"));
    // The data-folder file is left out of the index yet still found by FileExists, and assets are
    // still indexed.
    EXPECT_EQ(gFileIndex.count(TString("user:profiles/x.dat")), 0u);
    EXPECT_TRUE(FileExists("user:Profiles/X.dat"));
    EXPECT_TRUE(FileExists("fonts/default.mvec"));
}

TEST_F(FileSystemTest, FindNextWalksTheIndexInKeyOrder)
{
    Write("assets/fonts/b.mvec", "b");
    Write("assets/fonts/a.mvec", "a");
    Write("assets/fonts/old/c.mvec", "c");
    Write("assets/.svn/entries", "svn");
    // Removing the mixed-case folder from SetUp leaves only the lowercase fonts files written
    // above.
    std::filesystem::remove_all(mRoot / "assets/Fonts");
    InitFileSystem();

    // Names come back in key order whatever order they were written in. A recursive walk adds the
    // subfolder's file.
    EXPECT_EQ(FindAll("fonts", false), (std::vector<std::string>{"fonts/a.mvec", "fonts/b.mvec"}));
    EXPECT_EQ(FindAll("Fonts", true),
              (std::vector<std::string>{"fonts/a.mvec", "fonts/b.mvec", "fonts/old/c.mvec"}));
    // The only user file sits in a subfolder, so a non-recursive walk of user: is empty.
    EXPECT_EQ(FindAll("user:", false), (std::vector<std::string>{}));
    EXPECT_EQ(FindAll("common:", false), (std::vector<std::string>{"common:strings_fr.xml"}));
    // The empty folder lists top-level keys, common:strings_fr.xml before x.png. The .svn tree
    // adds nothing.
    EXPECT_EQ(FindAll("", false), (std::vector<std::string>{"common:strings_fr.xml", "x.png"}));
}

TEST_F(FileSystemTest, HandleFunctionsOnOpenAndClosedFiles)
{
    InitFileSystem();
    // A missing file gives a null handle. FileError reports an error for null, and FileClose
    // accepts null.
    EXPECT_EQ(FileOpen("missing.txt", kFileRead), nullptr);
    EXPECT_TRUE(FileError(nullptr));
    FileClose(nullptr);

    TFile* file = FileOpen("x.png", kFileRead);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(FileError(file));
    EXPECT_EQ(FileGetC(file), 'x');
    // One byte is pushed back, so the same 'x' is read again. The next read finds the end, returns
    // -1 and sets end of file.
    FileUngetC(file);
    EXPECT_EQ(FileGetC(file), 'x');
    EXPECT_EQ(FileGetC(file), -1);
    EXPECT_TRUE(FileEof(file));
    FileClose(file);

    // A default TFile that was never opened gives zero counts, a Tell of -1, size 0, end of file
    // and no buffer.
    TFile closed;
    char byte;
    EXPECT_EQ(closed.Read(&byte, 1), 0);
    EXPECT_EQ(closed.Write(&byte, 1), 0);
    EXPECT_EQ(closed.Tell(), -1);
    EXPECT_EQ(closed.GetSize(), 0);
    EXPECT_TRUE(closed.IsEof());
    EXPECT_EQ(closed.GetBuffer(), nullptr);
}

} // namespace
} // namespace TS50

namespace TS50
{
namespace
{

// The platform's cursor picture resolves once the file system starts, decodes as an arrow whose tip
// is its hot spot (1, 1), and gives way to a game's own file of that name.
TEST_F(FileSystemTest, TheBuiltInCursorPictureResolvesUnlessTheGameShipsOne)
{
    // The hook must be set before InitFileSystem to take effect, and it is put back at the end so
    // later tests start without it.
    EngineServices().files.registerBuiltInFiles = RegisterSystemCursorImage;
    InitFileSystem();
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    uint32_t background = 0;
    bool alpha = false;
    ASSERT_TRUE(LoadPngImage(kSystemCursorFileName, &pixels, &width, &height, &background, &alpha));
    EXPECT_TRUE(alpha);
    ASSERT_GT(width, 2);
    // Index width + 1 is row 1, column 1: the hot spot must be opaque, while the corner before it
    // is clear.
    EXPECT_EQ(pixels[0] >> 24, 0u) << "transparent round the tip";
    EXPECT_EQ(pixels[size_t(width) + 1] >> 24, 0xFFu) << "the tip";
    FreePngImage(pixels);

    // A game file with the same name, added before the index is rebuilt, takes the place of the
    // built-in picture.
    Write("assets/__SystemCursor__.png", "own");
    ClearFileIndex();
    InitFileSystem();
    EXPECT_EQ(ReadVirtual(kSystemCursorFileName), "own");
    EngineServices().files.registerBuiltInFiles = TFileServices().registerBuiltInFiles;
}

} // namespace
} // namespace TS50
