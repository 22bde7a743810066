/*
 * Tests the data and desktop folder lookups, the directory iterator, UTF-8/UTF-16 conversion and
 * full-path normalization. The FoldersTest fixture saves HOME, XDG_DATA_HOME and XDG_CONFIG_HOME.
 * It points HOME and the data folder into a fresh temporary folder, unsets the configuration
 * folder and restores all three afterwards. It clears gSettings on both sides so a publisher
 * setting never leaks between tests. The lookup functions return 0 on success, -1 for a null name
 * or buffer, and the needed length when the buffer is too small. The remaining tests call the
 * parser, iterator and converters directly, without the fixture.
 */
#include "core/platform/Folders.h"
#include "core/platform/Settings.h"
#include "core/platform/TDirIterator.h"
#include "core/platform/TextConversion.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdlib.h>
#include <unistd.h>

using namespace TS50;
namespace fs = std::filesystem;

namespace
{

// Points the data, configuration and home folders into a temporary folder.
class FoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saves each variable before it is overwritten. XDG_CONFIG_HOME is unset so the desktop
        // lookup reads its list from $HOME/.config until a test sets it.
        Save("XDG_DATA_HOME");
        Save("XDG_CONFIG_HOME");
        Save("HOME");
        setenv("HOME", (mRoot.Path() + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (mRoot.Path() + "/data").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        fs::create_directories(mRoot.Path() + "/home");
        gSettings.clear();
    }
    void TearDown() override
    {
        // A variable that was unset before the test is unset again rather than set to an empty
        // string.
        for (const auto& [name, value] : mSaved)
        {
            if (value.second)
                setenv(name.c_str(), value.first.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        gSettings.clear();
    }
    void Save(const std::string& name)
    {
        const char* value = getenv(name.c_str());
        // The flag records whether the variable existed, since an empty value and a missing one
        // differ.
        mSaved[name] = {value ? value : "", value != nullptr};
    }
    std::string DataFolder(bool common = false)
    {
        char out[512];
        // Expects a 0 return, which means the path fitted and was written into out.
        EXPECT_EQ(GetAppDataFolder(common, "brindlemoor", out, sizeof(out)), 0);
        return out;
    }

    TTempFolder mRoot;
    std::map<std::string, std::pair<std::string, bool>> mSaved;
};

} // namespace

TEST_F(FoldersTest, DataFolderPublisherRules)
{
    // The data folder is $XDG_DATA_HOME, then the publisher setting, then the game name, ending in
    // a slash. An empty publisher drops that level, and with no setting at all a default publisher
    // folder is used.
    const std::string data = mRoot.Path() + "/data/";
    SetSetting("publisher", "vellomar");
    EXPECT_EQ(DataFolder(), data + "vellomar/brindlemoor/");
    EXPECT_TRUE(fs::is_directory(data + "vellomar/brindlemoor"));
    // The shared folder is the player's folder.
    EXPECT_EQ(DataFolder(true), data + "vellomar/brindlemoor/");

    SetSetting("publisher", "");
    EXPECT_EQ(DataFolder(), data + "brindlemoor/");

    gSettings.clear();
    EXPECT_EQ(DataFolder(), data + "Corvantic/brindlemoor/");
}

TEST_F(FoldersTest, DataFolderDefaultsAndSmallBuffers)
{
    // A relative XDG_DATA_HOME is ignored, as is an unset one: ~/.local/share.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(DataFolder(), mRoot.Path() + "/home/.local/share/Corvantic/brindlemoor/");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataFolder(), mRoot.Path() + "/home/.local/share/Corvantic/brindlemoor/");

    // Removed so the small-buffer call can show that a failed lookup creates nothing.
    fs::remove_all(mRoot.Path() + "/home/.local/share/Corvantic");
    char small[20];
    // 20 bytes is too short, so the call returns the path's length (the string size, without a
    // terminator) instead of 0.
    const int needed = GetAppDataFolder(false, "brindlemoor", small, sizeof(small));
    EXPECT_EQ(needed, static_cast<int>(
                          (mRoot.Path() + "/home/.local/share/Corvantic/brindlemoor/").size()));
    EXPECT_FALSE(fs::exists(mRoot.Path() + "/home/.local/share/Corvantic"));

    char out[512];
    // A null game name or a null buffer returns -1.
    EXPECT_EQ(GetAppDataFolder(false, nullptr, out, sizeof(out)), -1);
    EXPECT_EQ(GetAppDataFolder(false, "game", nullptr, 0), -1);
}

TEST_F(FoldersTest, DesktopFromUserFolderList)
{
    char out[512];
    // No folder list: ~/Desktop, created.
    ASSERT_EQ(GetDesktopFolder(out, sizeof(out)), 0);
    EXPECT_EQ(std::string(out), mRoot.Path() + "/home/Desktop/");
    EXPECT_TRUE(fs::is_directory(mRoot.Path() + "/home/Desktop"));

    // With XDG_CONFIG_HOME unset the list is read from $HOME/.config. $HOME inside the entry
    // expands to the test's home, and other entries are skipped.
    fs::create_directories(mRoot.Path() + "/home/.config");
    {
        std::ofstream list(mRoot.Path() + "/home/.config/user-dirs.dirs");
        list << "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    }
    ASSERT_EQ(GetDesktopFolder(out, sizeof(out)), 0);
    EXPECT_EQ(std::string(out), mRoot.Path() + "/home/Schreibtisch/");

    const std::string absolute = mRoot.Path() + "/elsewhere";
    // Setting XDG_CONFIG_HOME moves the lookup to that folder. An absolute entry is used as
    // written, with a slash appended.
    setenv("XDG_CONFIG_HOME", (mRoot.Path() + "/config").c_str(), 1);
    fs::create_directories(mRoot.Path() + "/config");
    {
        std::ofstream list(mRoot.Path() + "/config/user-dirs.dirs");
        list << "XDG_DESKTOP_DIR=\"" << absolute << "\"\n";
    }
    ASSERT_EQ(GetDesktopFolder(out, sizeof(out)), 0);
    EXPECT_EQ(std::string(out), absolute + "/");

    char small[8];
    // 8 bytes is too short, so the return is the length of absolute plus its trailing slash.
    EXPECT_EQ(GetDesktopFolder(small, sizeof(small)), static_cast<int>(absolute.size() + 1));
    EXPECT_EQ(GetDesktopFolder(nullptr, 10), -1);
}

TEST(FoldersListTest, DesktopEntryOfTheFolderList)
{
    // Each case pairs a list's text with the folder expected for home "/h"; results carry no
    // trailing slash. A missing entry, an unclosed quote or a variable that is not exactly $HOME
    // falls back to /h/Desktop. An unquoted entry is accepted, and a rejected later entry leaves
    // the earlier one in force. The NUL case passes its length, 54, to std::string, because
    // construction from a char pointer would stop at the NUL.
    const struct
    {
        std::string list;
        const char* folder;
    } cases[] = {
        {"", "/h/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/h"},
        {"XDG_DESKTOP_DIR=$HOME/Bureau\n", "/h/Bureau"},
        {"XDG_DESKTOP_DIR=\"/srv/desk\"\nXDG_DESKTOP_DIR=relative\n", "/srv/desk"},
        {"XDG_DESKTOP_DIR=\"\n", "/h/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOMEX\"\n", "/h/Desktop"},
        // A NUL byte would cut the folder short into another one: the line is not used.
        {std::string("XDG_DESKTOP_DIR=\"/srv/desk\"\nXDG_DESKTOP_DIR=\"/tmp\0/x\"\n", 54),
         "/srv/desk"},
    };
    for (const auto& c : cases)
    {
        std::istringstream list(c.list);
        // Streaming the list text names the failing case.
        EXPECT_EQ(DesktopFolderFromList(list, "/h"), c.folder) << c.list;
    }
}

// Next with a null folder flag lists only files; with a flag pointer it lists folders as well and
// marks them. Both the plain and the slash-terminated path are checked.
TEST(DirIteratorTest, ListsFilesAndOptionallyFolders)
{
    TTempFolder root;
    std::ofstream(root.Path() + "/a").put('a');
    std::ofstream(root.Path() + "/b").put('b');
    fs::create_directory(root.Path() + "/c");

    for (const std::string& folder : {root.Path(), root.Path() + "/"})
    {
        std::set<std::string> files;
        TDirIterator filesOnly(folder.c_str());
        TString name;
        while (filesOnly.Next(&name, nullptr))
            files.insert(name.CStr());
        EXPECT_EQ(files, (std::set<std::string>{"a", "b"}));
        // An exhausted iterator keeps returning false.
        EXPECT_FALSE(filesOnly.Next(&name, nullptr));

        std::set<std::string> all;
        TDirIterator everything(folder.c_str());
        bool isFolder = false;
        while (everything.Next(&name, &isFolder))
        {
            all.insert(name.CStr());
            EXPECT_EQ(isFolder, std::string(name.CStr()) == "c");
        }
        EXPECT_EQ(all, (std::set<std::string>{"a", "b", "c"}));
    }

    // An empty path and a missing folder both yield no entries; Open retargets an existing
    // iterator.
    TDirIterator none("");
    TString name;
    EXPECT_FALSE(none.Next(&name, nullptr));
    none.Open((root.Path() + "/missing").c_str());
    EXPECT_FALSE(none.Next(&name, nullptr));
}

TEST(TextConversionTest, Utf16RoundTrips)
{
    // a, e-acute, euro sign, and G clef (above U+FFFF: a surrogate pair).
    const TString text("a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E");
    const std::u16string wide = Utf8ToWide(text);
    EXPECT_EQ(wide, (std::u16string{u'a', 0x00E9, 0x20AC, 0xD834, 0xDD1E}));
    EXPECT_STREQ(WideToUtf8(wide.c_str()).CStr(), text.CStr());

    EXPECT_TRUE(WideToUtf8(u"").IsEmpty());
    EXPECT_TRUE(WideToUtf8(nullptr).IsEmpty());
    EXPECT_TRUE(Utf8ToWide(TString()).empty());
    // Malformed input never reads past the text: each bad byte is one replacement character.
    EXPECT_EQ(Utf8ToWide(TString("x\xF0\x9D")), (std::u16string{u'x', 0xFFFD, 0xFFFD}));
    // A high surrogate followed by a non-surrogate becomes one replacement character, encoded as
    // three UTF-8 bytes, and the following character is kept.
    const char16_t lone[] = {0xD834, u'b', 0};
    EXPECT_STREQ(WideToUtf8(lone).CStr(), "\xEF\xBF\xBD"
                                          "b");
}

TEST(TextConversionTest, FullPaths)
{
    // Relative paths are joined to the working directory. "." and ".." segments and doubled
    // slashes are removed, a trailing slash is kept, and ".." at the root stays at "/". The UTF-16
    // overload yields UTF-8, and empty input or a 5,001-character path gives an empty result.
    char current[4096];
    ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
    const std::string here = current;
    EXPECT_STREQ(GetFullPath("a/b").CStr(), (here + "/a/b").c_str());
    EXPECT_STREQ(GetFullPath("/x/./y/../z").CStr(), "/x/z");
    EXPECT_STREQ(GetFullPath("/x//y/").CStr(), "/x/y/");
    EXPECT_STREQ(GetFullPath("/..").CStr(), "/");
    EXPECT_STREQ(GetFullPath(u"/w\u00e9").CStr(), "/w\xC3\xA9");
    EXPECT_STREQ(GetFullPath(TString("/t")).CStr(), "/t");
    EXPECT_TRUE(GetFullPath("").IsEmpty());
    EXPECT_TRUE(GetFullPath(("/" + std::string(5000, 'x')).c_str()).IsEmpty());
}
