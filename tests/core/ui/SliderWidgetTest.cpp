// Sliders: orientation from the description, value, thumb drags, page clicks and the
// messages their parent receives.
#include "tests/core/ui/WidgetSupport.h"

#include "core/ui/TImage.h"
#include "core/ui/TSlider.h"

using namespace TS50;

namespace
{

class SliderWidgetTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        mDialog = Push("dialog", 400, 300);
    }

    // A 300 wide horizontal slider whose thumb (no image here) is 20 by 20.
    TSlider* MakeSlider()
    {
        TSlider* slider = Make<TSlider>(mDialog, "{ name = 's', w = 300, h = 20 }");
        // The thumb is sized before ComputeSize so that, with no rail picture, the slider's
        // thickness comes from the thumb alone. PositionThumb then places the thumb for the
        // current value. Clearing Events afterwards means each test sees only the messages caused
        // by its own input.
        slider->GetThumb()->SetSize(20, 20);
        slider->ComputeSize();
        slider->PositionThumb();
        Events().clear();
        return slider;
    }

    TestModal* mDialog = nullptr;
};

} // namespace

TEST_F(SliderWidgetTest, OrientationFromTheDescription)
{
    struct TCase
    {
        const char* keys;
        bool horizontal;
    };
    // With no hslider key, the longer side decides the orientation. An explicit hslider overrides
    // the shape in either direction, given as 0 or as true.
    const TCase cases[] = {{"w = 300, h = 20", true},
                           {"w = 300, h = 20, hslider = 0", false},
                           {"w = 20, h = 300", false},
                           {"w = 20, h = 300, hslider = true", true}};
    for (const TCase& c : cases)
        EXPECT_EQ(Make<TSlider>(mDialog, std::string("{ ") + c.keys + " }")->IsHorizontal(),
                  c.horizontal)
            << c.keys;
}

TEST_F(SliderWidgetTest, DraggingTheThumbAnnouncesOnlyTheRelease)
{
    TSlider* slider = MakeSlider();
    EXPECT_EQ(slider->GetThickness(), 20) << "no rail: the thumb alone";
    EXPECT_EQ(slider->GetHeight(), 20);

    // The thumb starts at the left end and covers x 0 to 19, so a press at x 5 lands on it and
    // starts a drag instead of paging.
    ASSERT_TRUE(slider->OnMouseDown(TPoint{5, 5}));
    EXPECT_TRUE(slider->IsDragging());
    // The thumb can travel 300 - 20 = 280 pixels. The press was 5 pixels into the thumb, so a move
    // to x 145 puts its left edge at 140, and 140 / 280 = 0.5.
    EXPECT_TRUE(slider->OnMouseMove(TPoint{145, 5}));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    EXPECT_EQ(slider->GetThumb()->GetRect().left, 140);
    // The value clamps at 1.0, and the drag keeps tracking even though y 40 lies below the 20-high
    // slider.
    EXPECT_TRUE(slider->OnMouseMove(TPoint{900, 40}));
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f) << "past the end";
    EXPECT_TRUE(Events().empty()) << "moves during a drag are not announced";
    EXPECT_TRUE(slider->OnMouseUp(TPoint{900, 40}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"dialog message 10 s"}));
    EXPECT_FALSE(mDialog->IsCaptured(slider)) << "released outside";
    // The first release already ended the drag, so this one finds nothing to end.
    EXPECT_FALSE(slider->OnMouseUp(TPoint{0, 0})) << "no drag to end";
}

TEST_F(SliderWidgetTest, RailClicksPageAndSetValueNotifies)
{
    TSlider* slider = MakeSlider();
    // x 200 lies right of the thumb (0 to 19), so this pages. The three expected messages follow
    // the call order: this click, the notifying SetValue, and the later click at x 10. By then the
    // thumb sits at 280 to 299, so that click falls left of it. SetValue with false adds no
    // message.
    EXPECT_TRUE(slider->OnMouseDown(TPoint{200, 5}));
    slider->SetValue(2.0f, true);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_TRUE(slider->OnMouseDown(TPoint{10, 5}));
    slider->SetValue(0.25f, false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"dialog message 12 s", "dialog message 9 s",
                                                  "dialog message 11 s"}));
    // 0.25 of the 280-pixel travel is 70.
    EXPECT_EQ(slider->GetThumb()->GetRect().left, 70);
}

TEST_F(SliderWidgetTest, AThumbAsLongAsTheRailCannotMove)
{
    TSlider* slider = MakeSlider();
    // A thumb as long as the slider leaves 300 - 300 = 0 pixels of travel.
    slider->GetThumb()->SetSize(300, 20);
    ASSERT_TRUE(slider->OnMouseDown(TPoint{150, 5}));
    EXPECT_TRUE(slider->OnMouseMove(TPoint{250, 5}));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
}
