/*
 * Exercises the loading of animation descriptions into TAnimatedTextureData: XML files through
 * ReadXml, binary .anm files through ReadAnm, LoadFile's search for either kind, and the frame
 * lookups. The fixture keeps the "animreadoldscript" setting off around every test, and tests turn
 * it on only where script elements or binary files must be read. Each test writes or copies its
 * files under the test root first and calls InitFileSystem afterwards, and only then builds and
 * reads a TAnimatedTextureData. The shared owner asset lets the tests check that each parsed
 * timeline records the asset it was loaded for.
 */
#include "core/platform/Settings.h"
#include "core/render/TAnimatedTextureData.h"
#include "tests/core/files/FilesTestSupport.h"

#include <gtest/gtest.h>

namespace TS50
{
namespace
{

class AnimationFileTest : public FilesTest
{
protected:
    // Builds a fresh owner for each test, so an owner check cannot pass on an object left over
    // from an earlier test.
    void SetUp() override
    {
        FilesTest::SetUp();
        UseOldFiles(false);
        mOwner = std::make_shared<TKeyFramedAnimation>("owner", 0);
    }
    void TearDown() override
    {
        // Resets the setting before the base teardown, so a test that turned old files on leaves
        // nothing behind for the tests that follow.
        UseOldFiles(false);
        FilesTest::TearDown();
    }
    // Changes the setting and calls ForgetOldAnimationFilesSetting straight after it, so the new
    // value applies to the next read.
    static void UseOldFiles(bool on)
    {
        SetSetting("animreadoldscript", on ? "1" : "0");
        ForgetOldAnimationFilesSetting();
    }
    void CopyAnm(const std::string& fixture, const std::string& to) const
    {
        // The parent directories are created first because std::filesystem::copy_file fails when
        // the target's directory does not exist.
        std::filesystem::create_directories((mRoot / to).parent_path());
        std::filesystem::copy_file(std::string(CV_RENDER_FIXTURES_DIR) + "/anim/" + fixture,
                                   mRoot / to);
    }
    std::shared_ptr<TAsset> mOwner;
};

// One document that reaches most branches of the XML reader: an unnamed timeline that a later
// "main" replaces, an unknown element among the frames, a frame with only regy, a partial xform,
// anchors, a malformed regx, an empty alpha, and one keyframe of each kind.
const char* const kDoorXml = R"(<anim name="door" source="door.psd">
  <img regx="3" regy="4" w="256" h="128" name="door.png" mask="door.mask.png"/>
  <script luascript="">print(1)</script>
  <framelist>
    <frame x="0" y="0" w="64" h="100" regx="1" regy="2" name="closed"/>
    <other/>
    <frame x="64" y="0" w="80" h="90" regy="9" xform="1 0 0 1" alpha="0.5">
      <anchor name="handle" x="3" y="4"/><anchor name="hinge" x="60" y="-5"/>
    </frame>
    <frame x="144" w="10" h="120" regx=" 4xyz" alpha=""/>
  </framelist>
  <timeline frametime="10"/>
  <timeline name="main" frametime="40">
    <keyframe frame="1" time="100"/>
    <keyframe frame="2" name="loop"/>
    <keyframe frame="3" jumpto="loop"/>
    <keyframe frame="2" lua="x = 1" comment="ignored"/>
    <keyframe time="Pause"/>
    <keyframe time="pause" comment="stop"/>
    <keyframe frame="0" switchtotimeline="other"/>
  </timeline>
  <timeline name="other"><keyframe frame="1"/></timeline>
</anim>)";

TEST_F(AnimationFileTest, XmlFileFramesAndTimelines)
{
    Write("assets/anims/door.xml", kDoorXml);
    InitFileSystem();
    // The constructor name and the path given to ReadXml are the same here; the failure test shows
    // that log messages use the constructor name.
    TAnimatedTextureData data("anims/door.xml");
    ASSERT_TRUE(data.ReadXml("anims/door.xml", mOwner));

    EXPECT_STREQ(data.name.CStr(), "door");
    EXPECT_STREQ(data.source.CStr(), "door.psd");
    EXPECT_EQ(data.imageRegX, 3);
    EXPECT_EQ(data.imageRegY, 4);
    EXPECT_EQ(data.imageWidth, 256);
    EXPECT_EQ(data.imageHeight, 128);
    EXPECT_STREQ(data.imageName.CStr(), "door.png");
    EXPECT_STREQ(data.maskName.CStr(), "door.mask.png");
    EXPECT_TRUE(data.script.IsEmpty()); // the script element needs the old-files setting

    // Three frames: the unknown element inside the framelist is not counted.
    ASSERT_EQ(data.GetFrameCount(), 3);
    const TAnimationFrame& f0 = data.frames[0];
    const TAnimationFrame& f1 = data.frames[1];
    const TAnimationFrame& f2 = data.frames[2];
    EXPECT_STREQ(f0.name.CStr(), "closed");
    // A frame without xform gets kNoTransform in its first slot.
    EXPECT_EQ(f0.transform[0], TAnimationFrame::kNoTransform);
    EXPECT_EQ(f0.alpha, 1.0f);
    // "regy" without "regx" is ignored: the previous frame's point is kept.
    EXPECT_EQ(f1.regx, 1);
    EXPECT_EQ(f1.regy, 2);
    EXPECT_EQ(f1.alpha, 0.5f);
    // xform gives only four numbers, so the last two entries read as 0.
    const float turn[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(f1.transform[i], turn[i]) << i;
        EXPECT_EQ(f2.transform[i], turn[i]) << i; // repeated from the previous frame
    }
    ASSERT_EQ(f1.anchors.size(), 2u);
    EXPECT_STREQ(f1.anchors[1].name.CStr(), "hinge");
    EXPECT_EQ(f1.anchors[1].y, -5);
    // "regx" read like atoi; "regy" absent gives 0; an empty alpha is 1.
    EXPECT_EQ(f2.regx, 4);
    EXPECT_EQ(f2.regy, 0);
    EXPECT_EQ(f2.alpha, 1.0f);
    // Each maximum comes from a different frame: the width of 80 from frame 1 and the height of
    // 120 from frame 2.
    EXPECT_EQ(data.maxFrameWidth, 80);
    EXPECT_EQ(data.maxFrameHeight, 120);

    ASSERT_EQ(data.timelines.size(), 2u);
    const auto& main = data.timelines["main"];
    EXPECT_EQ(main->GetDefaultFrameTime(), 40); // the later "main" replaced the unnamed one
    EXPECT_EQ(main->GetOwner(), mOwner);
    struct Expected
    {
        int32_t time, frame, kind;
        const char* name;
        const char* argument;
    };
    // Frame numbers in the file count from 1, so frame="2" is stored as 1; frame="0" and a missing
    // frame both give 0. A keyframe without a time gets -2, lowercase "pause" gets -1, and the
    // comment on the lua keyframe is dropped.
    const Expected keys[] = {
        {100, 0, T2dKeyFrame::kFrame, "", ""},      {-2, 1, T2dKeyFrame::kFrame, "loop", ""},
        {-2, 0, T2dKeyFrame::kJump, "", "1;loop"},  {-2, 1, T2dKeyFrame::kLua, "", "x = 1"},
        {0, 0, T2dKeyFrame::kHold, "", ""}, // "Pause" is no pause: it reads as 0 ms
        {-1, 0, T2dKeyFrame::kComment, "", "stop"}, {-2, 0, T2dKeyFrame::kSwitch, "", "other"},
    };
    ASSERT_EQ(main->GetKeyFrames().Size(), std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i)
    {
        const T2dKeyFrame& k = main->GetKeyFrames()[i];
        EXPECT_EQ(k.time, keys[i].time) << i;
        EXPECT_EQ(k.frame, keys[i].frame) << i;
        EXPECT_EQ(k.kind, keys[i].kind) << i;
        EXPECT_STREQ(k.name.CStr(), keys[i].name) << i;
        EXPECT_STREQ(k.argument.CStr(), keys[i].argument) << i;
    }
    // GetDuration is in seconds, so 0.14 stands for 140 ms on this timeline.
    EXPECT_FLOAT_EQ(main->GetDuration(), 0.14f);
    // The "other" timeline's frame="1" is stored as frame 0, like in "main".
    EXPECT_EQ(data.timelines["other"]->GetKeyFrames()[0].frame, 0);
}

TEST_F(AnimationFileTest, XmlFailuresAndDefaults)
{
    struct Case
    {
        const char* text; // null: no file at all
        bool ok;
        const char* logged;
    };
    // A missing file and text that is not XML both log the sequence-node message. The last case
    // shows that the root element may have any name, that w='x' reads as 0, and that an <image/>
    // inside the framelist is not a frame.
    const Case cases[] = {
        {nullptr, false, "Animation anims/a.xml?x does not contain a sequence node"},
        {"<<<not xml", false, "does not contain a sequence node"},
        {"<sequence><framelist><frame/></framelist></sequence>", false,
         "does not contain an img node"},
        {"<sequence><img/></sequence>", false, "does not contain a framelist node"},
        {"<sequence><img/><framelist><image/></framelist></sequence>", false,
         "does not contain any frames!"},
        {"<s><img w='x' h='5'/><framelist><frame w='2'/><frame w='3'/></framelist></s>", true, ""},
    };
    for (const Case& c : cases)
    {
        // Removing the file before each case keeps an earlier case's file from reaching the null
        // case.
        std::filesystem::remove(mRoot / "assets/anims/a.xml");
        if (c.text)
            Write("assets/anims/a.xml", c.text);
        InitFileSystem();
        TAnimatedTextureData data("anims/a.xml?x");
        EXPECT_EQ(data.ReadXml("anims/a.xml", mOwner), c.ok) << c.logged;
        // For the successful case the expected text is empty, and find("") always returns 0, so
        // that check passes without any log text.
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << c.logged;
        if (c.ok)
        {
            // No timeline element: "main" at 50 ms shows every frame once.
            EXPECT_EQ(data.imageWidth, 0);
            EXPECT_EQ(data.imageHeight, 5);
            const auto& main = data.timelines["main"];
            ASSERT_NE(main, nullptr);
            EXPECT_EQ(main->GetDefaultFrameTime(), 50);
            ASSERT_EQ(main->GetKeyFrames().Size(), 2u);
            EXPECT_EQ(main->GetKeyFrames()[1].frame, 1);
            // The generated second keyframe has no explicit time, so it gets -2 like keyframes
            // without a time attribute in a file.
            EXPECT_EQ(main->GetKeyFrames()[1].time, -2);
            EXPECT_EQ(main->GetOwner(), mOwner);
        }
    }
}

TEST_F(AnimationFileTest, XmlScriptWithTheOldFilesSetting)
{
    UseOldFiles(true);
    Write("assets/a.xml", kDoorXml);
    // b.xml has both a non-empty luascript attribute and element text; the attribute is expected
    // to win.
    Write("assets/b.xml", "<s><img/><script luascript='go()'>no</script><framelist><frame/>"
                          "</framelist></s>");
    InitFileSystem();
    TAnimatedTextureData a("a.xml"), b("b.xml");
    ASSERT_TRUE(a.ReadXml("a.xml", mOwner));
    ASSERT_TRUE(b.ReadXml("b.xml", mOwner));
    EXPECT_STREQ(a.script.CStr(), "print(1)"); // empty attribute: the element's text
    EXPECT_STREQ(b.script.CStr(), "go()");
}

TEST_F(AnimationFileTest, BinaryFiles)
{
    UseOldFiles(true);
    // Every fixture is copied under the same name into assets/, where ReadAnm looks for it by bare
    // file name.
    for (const char* name : {"v1", "v2", "script", "truncated", "bad_tag", "huge_frame_count",
                             "huge_string", "huge_anchor_count", "negative_count"})
        CopyAnm(std::string(name) + ".anm", std::string("assets/") + name + ".anm");
    InitFileSystem();

    // The three files are expected to hold the same door, so one set of checks covers all of them.
    // Only the alphas (absent in v1) and the script differ.
    for (const char* name : {"v1.anm", "v2.anm", "script.anm"})
    {
        TAnimatedTextureData data(name);
        ASSERT_TRUE(data.ReadAnm(name, mOwner)) << name;
        const bool v1 = std::string(name) == "v1.anm";
        EXPECT_STREQ(data.name.CStr(), "door");
        EXPECT_STREQ(data.source.CStr(), "door.psd");
        EXPECT_EQ(data.imageRegX, 5);
        EXPECT_EQ(data.imageHeight, 128);
        EXPECT_STREQ(data.imageName.CStr(), "door.png");
        EXPECT_STREQ(data.maskName.CStr(), "door.mask.png");
        ASSERT_EQ(data.GetFrameCount(), 2) << name;
        EXPECT_EQ(data.frames[0].alpha, v1 ? 1.0f : 0.5f) << name;
        EXPECT_EQ(data.frames[1].alpha, v1 ? 1.0f : 0.25f) << name;
        EXPECT_EQ(data.frames[0].transform[0], TAnimationFrame::kNoTransform);
        EXPECT_EQ(data.frames[1].transform[2], -1.0f);
        EXPECT_EQ(data.frames[1].transform[5], 8.0f);
        EXPECT_STREQ(data.frames[1].name.CStr(), "open");
        ASSERT_EQ(data.frames[0].anchors.size(), 2u);
        EXPECT_STREQ(data.frames[0].anchors[1].name.CStr(), "hinge");
        EXPECT_EQ(data.frames[0].anchors[1].x, 60);
        EXPECT_EQ(data.maxFrameWidth, 80);
        EXPECT_EQ(data.maxFrameHeight, 100);
        // A script block replaces the default timeline.
        const bool scripted = std::string(name) == "script.anm";
        EXPECT_STREQ(data.script.CStr(), scripted ? "thisAnim:Play()" : "");
        EXPECT_EQ(data.timelines.count("main"), scripted ? 0u : 1u) << name;
    }

    // Cut short inside the last frame: what is missing reads as 0.
    TAnimatedTextureData cut("truncated.anm");
    // ReadAnm still succeeds here. Frame 1 keeps its width, and its later fields come back zeroed
    // or empty.
    ASSERT_TRUE(cut.ReadAnm("truncated.anm", mOwner));
    ASSERT_EQ(cut.GetFrameCount(), 2);
    EXPECT_EQ(cut.frames[1].w, 80);
    EXPECT_EQ(cut.frames[1].transform[5], 0.0f);
    EXPECT_TRUE(cut.frames[1].name.IsEmpty());

    TAnimatedTextureData negative("negative_count.anm");
    // A negative frame count gives zero frames, not a failure.
    ASSERT_TRUE(negative.ReadAnm("negative_count.anm", mOwner));
    EXPECT_EQ(negative.GetFrameCount(), 0);

    // Counts and lengths the file cannot hold are refused before anything is allocated.
    for (const char* name : {"huge_frame_count.anm", "huge_string.anm", "huge_anchor_count.anm"})
    {
        TAnimatedTextureData data(name);
        EXPECT_FALSE(data.ReadAnm(name, mOwner)) << name;
        EXPECT_EQ(data.GetFrameCount(), 0) << name;
    }
    // Of the three oversized files, only the bad string length is checked for the "damaged" log
    // line.
    EXPECT_NE(LogText().find("Animation huge_string.anm is damaged"), std::string::npos);
    TAnimatedTextureData badTag("bad_tag.anm");
    EXPECT_FALSE(badTag.ReadAnm("bad_tag.anm", mOwner));
    // The same object is reused, and a file that does not exist also makes ReadAnm return false.
    EXPECT_FALSE(badTag.ReadAnm("missing.anm", mOwner));
}

TEST_F(AnimationFileTest, LoadFileFindsTheFileAndPassesOptionsToTheImage)
{
    Write("assets/anims/door.xml", kDoorXml);
    Write("assets/anims/plain.xml", kDoorXml);
    CopyAnm("v2.anm", "assets/anims/old.anm");
    InitFileSystem();

    // The name has no extension, so LoadFile finds door.xml. The text after '?' is added to the
    // image name only; the mask name does not get it.
    TAnimatedTextureData door("anims/door?norotate,keepsurface");
    ASSERT_TRUE(door.LoadFile("", "", mOwner));
    // folder is the part of the name up to its last slash, as GetNameFolder computes below.
    EXPECT_STREQ(door.folder.CStr(), "anims/");
    EXPECT_STREQ(door.imageName.CStr(), "door.png?norotate,keepsurface");
    EXPECT_STREQ(door.maskName.CStr(), "door.mask.png");

    TAnimatedTextureData plain("anims/plain.xml");
    // Names passed to LoadFile take the place of the file's own image and mask names.
    ASSERT_TRUE(plain.LoadFile("other.png", "other.mask.png", mOwner));
    EXPECT_STREQ(plain.imageName.CStr(), "other.png");
    EXPECT_STREQ(plain.maskName.CStr(), "other.mask.png");

    // Without the setting a binary file is never read, even when it is the only one.
    EXPECT_FALSE(TAnimatedTextureData("anims/old").LoadFile("", "", mOwner));
    EXPECT_FALSE(TAnimatedTextureData("anims/old.anm").LoadFile("", "", mOwner));
    EXPECT_FALSE(TAnimatedTextureData("anims/none").LoadFile("", "", mOwner));
    UseOldFiles(true);
    // With the setting on, the same search finds old.anm, and the "?x" options reach the image
    // name from the binary file too.
    TAnimatedTextureData old("anims/old?x");
    ASSERT_TRUE(old.LoadFile("", "", mOwner));
    EXPECT_STREQ(old.imageName.CStr(), "door.png?x");

    // Slashes inside the options after '?' are ignored, and either slash kind ends the folder.
    EXPECT_STREQ(GetNameFolder("a\\b/c.xml?d/e").CStr(), "a\\b/");
    EXPECT_STREQ(GetNameFolder("c.xml").CStr(), "");
}

TEST(AnimationFrameTest, RegistrationOutsideTheFramesIsZero)
{
    TAnimatedTextureData data("x");
    data.frames.resize(2);
    data.frames[1].regx = 7;
    data.frames[1].regy = 8;
    data.frames[1].x = 10;
    data.frames[1].w = 5;
    data.frames[1].h = 6;
    int32_t x = -1, y = -1;
    // In range, the frame's own registration point is returned.
    data.GetFrameRegistration(1, &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    for (int32_t index : {-1, 2, 1000})
    {
        x = y = -1;
        data.GetFrameRegistration(index, &x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(data.GetFrameRect(index), TRect(0, 0, 0, 0));
    }
    // The rectangle is (x, y, x + w, y + h): here (10, 0, 15, 6).
    EXPECT_EQ(data.GetFrameRect(1), TRect(10, 0, 15, 6));
}

} // namespace
} // namespace TS50
