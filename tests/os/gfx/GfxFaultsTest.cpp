// The lost/not-reset life every device shares, driven through injected faults.
#include "os/gfx/GfxFaults.h"
#include "os/gfx/GfxTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace TS50
{
namespace
{

TEST(GfxFaultsTest, LossOnPresentRunsLostThenNotResetThenBack)
{
    GfxFaults f;
    EXPECT_EQ(f.OnPresent(), GFX_OK);
    // Two lost passes and one failing reset. Only TestCooperativeLevel uses up lost passes; the
    // Present and Reset during the loss do not, which is why two lost answers still follow them.
    f.LoseOnNextPresent(2, 1);
    EXPECT_EQ(f.OnTestCooperativeLevel(), GFX_OK) << "the loss waits for the present";
    EXPECT_EQ(f.OnPresent(), GFX_ERR_DEVICELOST);
    EXPECT_TRUE(f.IsLost());
    EXPECT_EQ(f.OnPresent(), GFX_ERR_DEVICELOST) << "presents stay lost";
    EXPECT_EQ(f.OnReset(), GFX_ERR_DEVICELOST) << "a device still lost cannot be reset";
    EXPECT_EQ(f.OnTestCooperativeLevel(), GFX_ERR_DEVICELOST);
    EXPECT_EQ(f.OnTestCooperativeLevel(), GFX_ERR_DEVICELOST);
    EXPECT_EQ(f.OnTestCooperativeLevel(), GFX_ERR_DEVICENOTRESET);
    EXPECT_EQ(f.OnTestCooperativeLevel(), GFX_ERR_DEVICENOTRESET);
    // While not reset, the first reset fails with device lost and the next one succeeds.
    EXPECT_EQ(f.OnReset(), GFX_ERR_DEVICELOST) << "one not-reset pass where the reset fails";
    EXPECT_EQ(f.OnReset(), GFX_OK);
    // OnResetDone after the successful reset is what clears IsLost here.
    f.OnResetDone();
    EXPECT_FALSE(f.IsLost());
    EXPECT_EQ(f.OnTestCooperativeLevel(), GFX_OK);
    EXPECT_EQ(f.OnPresent(), GFX_OK);
}

TEST(GfxFaultsTest, PresentAnswerAndImmediateLoss)
{
    GfxFaults f;
    // The third argument is the code Present returns when the loss hits; with zero lost passes the
    // first check already reports not-reset.
    f.LoseOnNextPresent(0, 0, GFX_ERR_DRIVERINTERNALERROR);
    EXPECT_EQ(f.OnPresent(), GFX_ERR_DRIVERINTERNALERROR);
    EXPECT_EQ(f.OnTestCooperativeLevel(), GFX_ERR_DEVICENOTRESET) << "zero lost passes";

    GfxFaults g;
    // LoseNow starts the loss at once instead of waiting for a Present.
    g.LoseNow(1);
    EXPECT_EQ(g.OnPresent(), GFX_ERR_DEVICELOST);
    EXPECT_EQ(g.OnTestCooperativeLevel(), GFX_ERR_DEVICELOST);
    EXPECT_EQ(g.OnTestCooperativeLevel(), GFX_ERR_DEVICENOTRESET);
    EXPECT_EQ(g.OnReset(), GFX_OK);
}

TEST(GfxFaultsTest, LostContextNeverResets)
{
    GfxFaults f;
    // A lost context still runs one lost pass, but every reset then fails with E_FAIL however
    // often it is tried.
    f.LoseContext(1);
    EXPECT_EQ(f.OnTestCooperativeLevel(), GFX_ERR_DEVICELOST);
    EXPECT_EQ(f.OnTestCooperativeLevel(), GFX_ERR_DEVICENOTRESET);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.OnReset(), GFX_E_FAIL) << "the device layer must create a new device";
}

TEST(GfxFaultsTest, FailNextResetAndCreateHitOnce)
{
    const std::vector<GfxResult> codes = {GFX_ERR_OUTOFVIDEOMEMORY, GFX_ERR_DEVICELOST,
                                          GFX_ERR_DRIVERINTERNALERROR, GFX_E_FAIL};
    // For each code the reset and create failures fire once each and do not affect each other.
    for (GfxResult code : codes)
    {
        GfxFaults f;
        f.FailNextReset(code);
        f.FailNextCreate(code);
        EXPECT_EQ(f.OnReset(), code);
        EXPECT_EQ(f.OnReset(), GFX_OK);
        EXPECT_EQ(f.OnCreate(), code);
        EXPECT_EQ(f.OnCreate(), GFX_OK);
    }
}

TEST(GfxTypesTest, FitKeepAspect)
{
    struct Case
    {
        uint32_t bw, bh, dw, dh;
        GfxRect expected;
    };
    // 1024x768 in 1920x1080 scales by 1080/768 to 1440 wide, centred at (1920-1440)/2 = 240;
    // 800x600 in 1280x1024 scales by 1.6 to 960 high, starting at row 32; 1228x768 in 1680x1050
    // expects a 1678-wide picture with one column on each side; a zero size on either side gives
    // an empty rect.
    const Case cases[] = {
        {1024, 768, 640, 480, {0, 0, 640, 480}},
        {1024, 768, 1920, 1080, {240, 0, 1680, 1080}},
        {800, 600, 1280, 1024, {0, 32, 1280, 992}},
        {1228, 768, 1680, 1050, {1, 0, 1679, 1050}},
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {0, 480, 640, 480, {}},
        {640, 480, 640, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GfxFitKeepAspect(c.bw, c.bh, c.dw, c.dh), c.expected)
            << c.bw << "x" << c.bh << " in " << c.dw << "x" << c.dh;
}

TEST(GfxTypesTest, ResultCodesKeepTheirNumbers)
{
    // Checks the exact numeric values of result codes, the conversion from a system error number,
    // the name lookup and a format's number.
    EXPECT_EQ(uint32_t(GFX_ERR_DEVICELOST), 0x88760868u);
    EXPECT_EQ(uint32_t(GFX_ERR_DRIVERINTERNALERROR), 0x88760827u);
    EXPECT_EQ(uint32_t(GFX_ERR_OUTOFVIDEOMEMORY), 0x8876017Cu);
    EXPECT_EQ(uint32_t(GfxResultFromWin32(5)), 0x80070005u);
    EXPECT_EQ(GfxResultFromWin32(0), GFX_OK);
    EXPECT_STREQ(GfxResultName(GFX_ERR_DEVICENOTRESET), "GFX_ERR_DEVICENOTRESET");
    EXPECT_EQ(uint32_t(GfxFormat::X8R8G8B8), 22u);
}

} // namespace
} // namespace TS50
