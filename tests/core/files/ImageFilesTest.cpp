#include "tests/core/files/FilesTestSupport.h"

#include "core/files/ImageFiles.h"
#include "tools/image_fixtures/FixturePixels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace TS50;

namespace
{

class ImageFilesTest : public FilesTest
{
protected:
    void UseFixture(const char* name)
    {
        std::filesystem::copy_file(std::filesystem::path(CV_IMAGE_FIXTURES_DIR) / name,
                                   mRoot / "assets" / name);
    }
};

} // namespace

TEST_F(ImageFilesTest, ReadsThroughVirtualNamesAndWritesUserFiles)
{
    for (const char* name : {"rgba.png", "photo.jpg", "rgba.jp2", "truncated.jpg", "huge.png"})
        UseFixture(name);
    InitFileSystem();

    uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    uint32_t background = 0;
    bool alpha = false;
    ASSERT_TRUE(LoadPngImage("rgba.png", &pixels, &w, &h, &background, &alpha));
    EXPECT_EQ(w, imagefixtures::kRgbaW);
    EXPECT_EQ(background, 0x000A141Eu);

    // Saved on the user side and read back.
    ASSERT_TRUE(SavePngImage("user:shots/copy.png", pixels, w, h, w * 4));
    uint32_t* copy = nullptr;
    ASSERT_TRUE(LoadPngImage("user:shots/copy.png", &copy, &w, &h, &background, &alpha));
    EXPECT_EQ(std::vector<uint32_t>(copy, copy + w * h),
              std::vector<uint32_t>(pixels, pixels + w * h));
    ASSERT_TRUE(SaveJpegImage("user:shots/copy.jpg", 0.9f, w, h, w * 4, pixels));
    FreePngImage(copy);
    FreePngImage(pixels);

    ASSERT_TRUE(LoadJpegImage("user:shots/copy.jpg", &pixels, &w, &h));
    FreeJpegImage(pixels);
    ASSERT_TRUE(LoadJpegImage("photo.jpg", &pixels, &w, &h));
    FreeJpegImage(pixels);
    ASSERT_TRUE(LoadJpeg2000Image("rgba.jp2", &pixels, &w, &h, &alpha));
    EXPECT_TRUE(alpha);
    FreeJpeg2000Image(pixels);

    // A cut-off JPEG still loads, with the library's warning in the log; a hostile header and
    // a missing file fail with a line each.
    ASSERT_TRUE(LoadJpegImage("truncated.jpg", &pixels, &w, &h));
    FreeJpegImage(pixels);
    EXPECT_FALSE(LoadPngImage("huge.png", &pixels, &w, &h, &background, &alpha));
    EXPECT_EQ(pixels, nullptr);
    EXPECT_FALSE(LoadJpegImage("nothere.jpg", &pixels, &w, &h));
    EXPECT_EQ(pixels, nullptr);
    std::string log = LogText();
    EXPECT_NE(log.find("Premature end of JPEG file"), std::string::npos) << log;
    EXPECT_NE(log.find("LoadPngImage: refusing image size 100000 x 100000"), std::string::npos);
    EXPECT_NE(log.find("LoadJpegImage: cannot open nothere.jpg"), std::string::npos);
}

TEST_F(ImageFilesTest, SavingASmallImageToAFullDiskFails)
{
    // A few pixels stay in the stdio buffer, so the disk's refusal only shows when it is
    // flushed; the save must not report success before that.
    InitFileSystem();
    const uint32_t pixels[4] = {0xFF000000u, 0xFFFFFFFFu, 0x80FF0000u, 0x0000FF00u};
    EXPECT_FALSE(SavePngImage("::/dev/full", pixels, 2, 2, 8));
    EXPECT_FALSE(SaveJpegImage("::/dev/full", 0.9f, 2, 2, 8, pixels));
}
