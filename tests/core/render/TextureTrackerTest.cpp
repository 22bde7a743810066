// The simulated texture memory: what enters it counts as thrash for the frame.
#include "tests/core/render/TextureTestSupport.h"

#include "core/platform/Settings.h"
#include "core/render/TProxyTexture.h"
#include "core/render/TSurfaceTexture.h"
#include "core/render/TTextureTracker.h"

#include <gtest/gtest.h>

namespace TS50
{
namespace
{

class TextureTracker : public FakeTextureTest
{
protected:
    void SetUp() override
    {
        // The power-of-two cap is what makes the device pad both textures; 512 x 256 at 4 bytes a
        // texel gives the size kSize expects.
        MakeDevice(CapsWith(GFX_PTEXTURECAPS_POW2));
        // 300 x 200 pads to 512 x 256: 524,288 bytes.
        a = TSurfaceTexture::Create(300, 200, true, kTexturePlain, true, true);
        b = TSurfaceTexture::Create(300, 200, true, kTexturePlain, true, true);
        tracker = TTextureTracker::Instance();
    }
    // The budget is set before BeginFrame so the new frame runs under it; each listed texture is
    // then reported as used, in order.
    void Frame(const char* budget, std::initializer_list<std::shared_ptr<TTexture>> uses)
    {
        SetSetting("virtualvram", budget);
        tracker->BeginFrame();
        for (const auto& t : uses)
            tracker->TextureUsed(t);
    }
    static constexpr int kSize = 524288;
    std::shared_ptr<TTexture> a, b;
    TTextureTracker* tracker = nullptr;
};

TEST_F(TextureTracker, ThrashCountsWhatEntersTheSimulatedMemory)
{
    EXPECT_EQ(TTextureTracker::SizeOf(a), kSize);
    struct Case
    {
        const char* what;
        const char* budget;
        std::vector<int> uses; // 0 = a, 1 = b
        int thrash;
    };
    // "room for one": 600000 holds one 524,288-byte texture, so a enters, b pushes a out, and a
    // pushes b out: three entries, 3 x kSize.
    const Case cases[] = {
        {"no budget: every use counts, repeats too", "", {0, 0}, 2 * kSize},
        {"repeats count once", "2000000", {0, 0, 0}, kSize},
        {"room for both", "2000000", {0, 1, 0}, 2 * kSize},
        {"room for one", "600000", {0, 1, 0}, 3 * kSize},
    };
    for (const Case& c : cases)
    {
        // Setting a throwaway budget first makes each case's budget a change even when two cases
        // in a row share "2000000", so every case starts from empty memory.
        SetSetting("virtualvram", "1");
        tracker->BeginFrame(); // a new budget empties the memory
        SetSetting("virtualvram", c.budget);
        tracker->BeginFrame();
        for (int use : c.uses)
            tracker->TextureUsed(use ? b : a);
        EXPECT_EQ(tracker->GetThrashBytes(), c.thrash) << c.what;
    }
}

TEST_F(TextureTracker, NextFrameStartsFromWhatIsAlreadyInMemory)
{
    Frame("2000000", {a, b});
    EXPECT_EQ(tracker->GetThrashBytes(), 2 * kSize);
    // Same budget and both textures already held, so neither enters again whatever the order.
    Frame("2000000", {b, a});
    EXPECT_EQ(tracker->GetThrashBytes(), 0);
    EXPECT_EQ(tracker->GetBytesInCache(), 2 * kSize);
    // A changed budget empties the memory at the next frame.
    Frame("3000000", {a});
    EXPECT_EQ(tracker->GetThrashBytes(), kSize);
}

TEST_F(TextureTracker, ProxiesCountAsTheirPageOnce)
{
    auto leaf = TProxyTexture::Create("leaf", TRect(0, 0, 10, 10), a, false);
    auto stem = TProxyTexture::Create("stem", TRect(10, 0, 20, 10), a, false);
    // Both proxies sit on page a, so only a's bytes count; the null use adds nothing.
    Frame("2000000", {leaf, stem, leaf, nullptr});
    EXPECT_EQ(tracker->GetThrashBytes(), kSize);
}

} // namespace
} // namespace TS50
