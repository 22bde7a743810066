// Widgets drawn by the window manager on the OpenGL device, read back from the back buffer:
// images (flipped, turned), text in its box, the slider's rail, and a button's hit mask.
#include "tests/core/ui/WidgetSupport.h"

#include "FixturePixels.h"
#include "tests/core/render/RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/render/TTexture.h"
#include "core/ui/TButton.h"
#include "core/ui/TImage.h"
#include "core/ui/TSlider.h"
#include "core/ui/TText.h"

using namespace TS50;

namespace
{

// ARGB colours with full alpha, compared directly against back-buffer pixels.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kBlack = 0xFF000000;

class GlRenderer : public rendertest::RendererTest
{
protected:
    void SetUp() override { Start(false); }
};

// The widget fixture is stacked on the OpenGL renderer test, so Make and Push build widgets that
// draw on a real device.
class WidgetPixelTest : public TWidgetFixture<GlRenderer>
{
protected:
    // A texture whose pixels are given row by row.
    static std::shared_ptr<TTexture> Texture(int width, int height,
                                             const std::vector<uint32_t>& pixels)
    {
        std::shared_ptr<TTexture> texture = TTexture::Create(width, height, false);
        uint32_t* bits = nullptr;
        int32_t pitch = 0;
        // The fill below indexes rows by pitch counted in pixels. If Lock gives no bits, the
        // texture is returned unfilled and the failed expectation reports it.
        EXPECT_TRUE(texture && texture->Lock(&bits, &pitch, kLockReadWrite));
        if (!bits)
            return texture;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[y * pitch + x] = pixels[size_t(y * width + x)];
        texture->Unlock();
        return texture;
    }

    // One frame of the window tree, read back.
    std::vector<uint32_t> Frame()
    {
        mManager->Draw();
        // The read-back holds kWidth pixels per row, which At relies on.
        return test::ReadBackBuffer(*DxGetDevice());
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[size_t(y) * kWidth + size_t(x)];
    }
    static bool IsGreenish(uint32_t argb)
    {
        // Tests bits 8 to 15 (green) above 100 and bits 16 to 23 (red) below 80. kGreen passes
        // with 255 and 0; kRed fails with red at 255.
        return ((argb >> 8) & 0xFF) > 100 && ((argb >> 16) & 0xFF) < 80;
    }
    // Columns of the rectangle that hold green text pixels.
    static std::vector<int> GreenColumns(const std::vector<uint32_t>& pixels, TRect box)
    {
        std::vector<int> columns;
        // Scans column by column and breaks at the first green pixel. Each column is listed at
        // most once, in ascending order, so front and back are the leftmost and rightmost text
        // columns.
        for (int x = box.left; x < box.right; ++x)
            for (int y = box.top; y < box.bottom; ++y)
                if (IsGreenish(At(pixels, x, y)))
                {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
};

} // namespace

TEST_F(WidgetPixelTest, ImagesDrawScaledFlippedAndTurnedInsideTheirWindow)
{
    // Left half red, right half blue.
    const std::shared_ptr<TTexture> texture =
        Texture(4, 2, {kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue});
    struct TCase
    {
        int32_t flags;
        bool rotate;
        TRect window;
        // Probes near the two ends of the picture's long side.
        TPoint first, second;
        uint32_t firstColour, secondColour;
    };
    // The 4 by 2 texture at scale 10 fills a 40 by 20 window at (100, 100), or 20 by 40 when
    // turned. The probes at 105 and 135 sit in the first and last quarter of the long side, inside
    // the red and blue halves. Flipping swaps the two colours.
    const TCase cases[] = {
        {0, false, TRect(100, 100, 140, 120), {105, 110}, {135, 110}, kRed, kBlue},
        {TImage::kFlipHorizontal,
         false,
         TRect(100, 100, 140, 120),
         {105, 110},
         {135, 110},
         kBlue,
         kRed},
        // A quarter turn clockwise: the left end comes to the top.
        {0, true, TRect(100, 100, 120, 140), {110, 105}, {110, 135}, kRed, kBlue},
    };
    for (const TCase& c : cases)
    {
        auto* image = new TImage(true);
        image->SetPosition(100, 100);
        image->SetDrawFlags(c.flags);
        image->SetRotate(c.rotate);
        image->SetTexture(texture, 10.0f);
        mScreen->AddChild(image, true);
        EXPECT_EQ(image->GetRect(), c.window);
        const std::vector<uint32_t> pixels = Frame();
        EXPECT_EQ(At(pixels, c.first.x, c.first.y), c.firstColour) << c.flags << c.rotate;
        EXPECT_EQ(At(pixels, c.second.x, c.second.y), c.secondColour) << c.flags << c.rotate;
        // Both points lie outside the window in every case, so they must keep the black clear
        // colour.
        EXPECT_EQ(At(pixels, 95, 110), kBlack);
        EXPECT_EQ(At(pixels, 145, 145), kBlack);
        // Each case removes and deletes its image so the next frame draws only the next case.
        mScreen->RemoveChild(image);
        delete image;
    }
}

TEST_F(WidgetPixelTest, TextDrawsInsideItsBoxOnTheSideItIsAlignedTo)
{
    Make<TText>(mScreen, "{ x = 20, y = 20, w = 200, h = 40, label = 'WWW' }");
    // flags = 2 aligns right, as the anchors in the text widget tests show.
    Make<TText>(mScreen, "{ x = 20, y = 100, w = 200, h = 40, label = 'WWW', flags = 2 }");
    const std::vector<uint32_t> pixels = Frame();
    // The search rectangles are wider than the 20 to 220 text boxes, so text drawn outside its box
    // would be caught.
    const std::vector<int> left = GreenColumns(pixels, TRect(0, 0, 300, 70));
    const std::vector<int> right = GreenColumns(pixels, TRect(0, 80, 300, 150));
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    EXPECT_GE(left.front(), 20);
    EXPECT_LT(left.back(), 120) << "left aligned";
    // Both boxes run from 20 to 220, so 120 is their middle: left-aligned text must end before it,
    // right-aligned text start after it.
    EXPECT_GT(right.front(), 120) << "right aligned";
    EXPECT_LT(right.back(), 220);
}

TEST_F(WidgetPixelTest, SliderRailStretchesItsMiddlePieceAlongTheSlider)
{
    // A 10 by 5 texture filled with one colour (50 pixels).
    auto piece = [this](uint32_t colour)
    { return Texture(10, 5, std::vector<uint32_t>(50, colour)); };
    for (bool horizontal : {false, true})
    {
        auto* slider = new TSlider();
        slider->SetHorizontal(horizontal);
        slider->SetPosition(300, 100);
        slider->SetSize(horizontal ? 100 : 0, horizontal ? 0 : 100);
        mScreen->AddChild(slider, true);
        slider->SetRails(piece(kRed), piece(kGreen), piece(kBlue));
        // The slider is given no size across; the thickness of 10 comes from the rail pictures in
        // both orientations.
        EXPECT_EQ(slider->GetThickness(), 10);
        const std::vector<uint32_t> pixels = Frame();
        // Along the slider: 5 of top, 90 of middle, 5 of bottom, across its 10 pixels.
        auto along = [&](int at, int across) {
            return horizontal ? At(pixels, 300 + at, 100 + across)
                              : At(pixels, 300 + across, 100 + at);
        };
        // Probe 2 falls in the first 5 pixels, 50 in the middle 90, and 97 in the last 5 (95 to
        // 99). An offset of 12 across lies past the 10-pixel thickness.
        EXPECT_EQ(along(2, 5), kRed) << horizontal;
        EXPECT_EQ(along(50, 5), kGreen) << horizontal;
        EXPECT_EQ(along(97, 5), kBlue) << horizontal;
        EXPECT_EQ(along(50, 12), kBlack) << horizontal;
        mScreen->RemoveChild(slider);
        delete slider;
    }
}

TEST_F(WidgetPixelTest, DarkMaskPixelsAreHolesInAButton)
{
    TestModal* dialog = Push("dialog", 400, 300);
    auto* button = Make<TButton>(dialog, "{ name = 'b', w = 40, h = 20 }");
    // Left texel: every channel at 19 (a hole); right: green at 20 (solid).
    button->ReadMask(Texture(2, 1, {0xFF131313, 0xFF001400}));
    ASSERT_TRUE(button->HasMask());
    // As the probes show, the two texels cover the left and right halves of the 40-wide button. x
    // 5 hits the hole, so the state stays normal; x 30 hits the solid texel and presses.
    button->OnMouseDown(TPoint{5, 5});
    EXPECT_EQ(button->GetState(), TButton::kNormal);
    button->OnMouseDown(TPoint{30, 5});
    EXPECT_EQ(button->GetState(), TButton::kPressed);
}

TEST_F(WidgetPixelTest, ImagesAndButtonsLoadTheirPicturesByName)
{
    const std::string fixtures = std::string("::") + CV_IMAGE_FIXTURES_DIR + "/";
    const std::string opaque = fixtures + "palette.png";
    const std::string clear = fixtures + "rgba.png";

    auto* image = Make<TImage>(mScreen, "{ image = '" + opaque + "', scale = 2, x = 10 }");
    // Scale 2 doubles the fixture picture's size, placed at x 10.
    EXPECT_EQ(image->GetRect(),
              TRect(10, 0, 10 + 2 * imagefixtures::kPaletteW, 2 * imagefixtures::kPaletteH));
    // A picture without alpha marks the window opaque. A picture with alpha, or the alpha key,
    // leaves the flag off.
    EXPECT_TRUE(image->GetFlags() & kWindowOpaque);
    EXPECT_FALSE(Make<TImage>(mScreen, "{ image = '" + clear + "' }")->GetFlags() & kWindowOpaque)
        << "a picture with alpha does not hide what lies below";
    EXPECT_FALSE(Make<TImage>(mScreen, "{ image = '" + opaque + "', alpha = true }")->GetFlags() &
                 kWindowOpaque);

    // A push button takes three state pictures, other buttons four; the button fits them.
    const std::string four =
        "{ '" + opaque + "', '" + opaque + "', '" + opaque + "', '" + opaque + "' }";
    for (int type : {TButton::kPush, TButton::kToggle})
    {
        auto* button = Make<TButton>(mScreen, "{ type = " + std::to_string(type) +
                                                  ", scale = 3, graphics = " + four + " }");
        // The push button keeps three of the four pictures given; a toggle keeps all four.
        EXPECT_EQ(int(button->GetChildren().size()), type == TButton::kPush ? 3 : 4);
        // The width is the picture's width times the scale of 3.
        EXPECT_EQ(button->GetWidth(), 3 * imagefixtures::kPaletteW);
        EXPECT_NE(button->FindChild("image2", 1), nullptr);
        // Only the normal picture shows.
        int shown = 0;
        for (TWindow* child : button->GetChildren())
            shown += (child->GetFlags() & kWindowVisible) ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(button->FindChild("image0", 1)->GetFlags() & kWindowVisible);
    }
}
