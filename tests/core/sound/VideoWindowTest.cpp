// The movie window in a dialog of the window system: geometry, timer and end over a recording
// output, and whole movies played into a real OpenGL device on an Xvfb window and read back
// from the back buffer.
#include "tests/core/render/RendererTestSupport.h"
#include "tests/core/sound/MovieTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/render/TDxTextureData.h"

#include "core/platform/TClock.h"
#include "core/script/TLuaTable.h"
#include "core/script/TScript.h"
#include "core/script/TWindowStyle.h"
#include "core/sound/TVideoWindow.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "os/gfx/GfxSystem.h"
#include "os/gfx/gl/GlSystem.h"
#include "os/window/PlatWindow.h"

#include <cstring>
#include <vector>

using namespace TS50;
using namespace movietest;

namespace
{

uint32_t gNow = 0;

// Counts its ticks and the end hook, as the game's movie window would act on it.
class CountingVideoWindow : public TVideoWindow
{
public:
    bool OnTimer() override
    {
        ++ticks;
        return TVideoWindow::OnTimer();
    }
    void OnMovieEnd() override { ++ends; }
    int ticks = 0;
    int ends = 0;
};

// A window manager with its screen and one dialog, whose clock runs the movie windows' timers.
class TDialogFixture
{
public:
    explicit TDialogFixture(int width = 1024, int height = 768)
    {
        gNow = 1000;
        TClock::SetTimeSource([] { return gNow; });
        mManager = new TWindowManager();
        auto* screen = new TScreen();
        mManager->SetScreen(screen);
        screen->SetSize(width, height);
        mDialog = new TModalWindow();
        mDialog->SetSize(width, height);
        mManager->PushModal(mDialog);
    }
    ~TDialogFixture()
    {
        delete mManager;
        TClock::SetTimeSource(nullptr);
    }

    // A movie window of the size in the dialog; the window system owns it.
    CountingVideoWindow* AddMovieWindow(int width, int height)
    {
        auto* window = new CountingVideoWindow();
        mDialog->AddChild(window, false);
        window->SetSize(width, height);
        return window;
    }
    // Time passes, then the dialog runs its tasks (the timers among them).
    void Advance(uint32_t ms)
    {
        gNow += ms;
        mDialog->RunTasks(0);
    }

    TWindowManager* mManager = nullptr;
    TModalWindow* mDialog = nullptr;
};

// Textures in memory; draws are recorded.
class RecordingTexture : public TVideoTexture
{
public:
    RecordingTexture(int width_, int height) : pixels(size_t(width_) * height), width(width_) {}
    bool Lock(uint32_t** bits, int32_t* pitch) override
    {
        if (failLocks)
            return false;
        ++locks;
        *bits = pixels.data();
        *pitch = width;
        return true;
    }
    void Unlock() override {}
    void GetExtent(float* u, float* v) const override
    {
        *u = 1.0f;
        *v = 1.0f;
    }
    std::vector<uint32_t> pixels;
    int width;
    bool failLocks = false;
    int locks = 0;
};

struct TQuad
{
    float x, y, width, height;
    bool operator==(const TQuad&) const = default;
};

class RecordingOutput : public TVideoOutput
{
public:
    std::shared_ptr<TVideoTexture> CreateTexture(int32_t width, int32_t height) override
    {
        if (refuseTextures)
            return nullptr;
        texture = std::make_shared<RecordingTexture>(width, height);
        return texture;
    }
    void DrawQuad(TVideoTexture&, float x, float y, float width, float height, float,
                  float) override
    {
        quads.push_back({x, y, width, height});
    }

    bool refuseTextures = false;
    std::shared_ptr<RecordingTexture> texture;
    std::vector<TQuad> quads;
};

class VideoWindowTest : public testing::Test, public TDialogFixture
{
protected:
    void SetUp() override { SetVideoOutput(&mOutput); }
    void TearDown() override { SetVideoOutput(nullptr); }

    RecordingOutput mOutput;
};

// Each tick is due one interval after the previous one was due: a tick that ran late does not
// push the next one back, and ticks missed by a late frame follow one per pass.
TEST_F(VideoWindowTest, TicksAtTheMovieFrameRateKeepingTheirPhase)
{
    struct TCase
    {
        const char* movie;
        uint32_t interval;
    };
    // Clips long enough not to end on the way.
    for (const TCase& c :
         {TCase{"count25.ogv", 40}, TCase{"count30.ogv", 33}, TCase{"count24.ogv", 41}})
    {
        SCOPED_TRACE(c.movie);
        CountingVideoWindow* window = AddMovieWindow(100, 100);
        window->Open(MovieFixture(c.movie), false);
        ASSERT_FALSE(window->IsFinished());
        EXPECT_EQ(window->GetTickInterval(), int(c.interval));
        Advance(c.interval - 1);
        EXPECT_EQ(window->ticks, 0);
        Advance(1);
        EXPECT_EQ(window->ticks, 1);
        // Run 7 ms late: the next tick is still due two intervals after the start.
        Advance(c.interval + 7);
        EXPECT_EQ(window->ticks, 2);
        Advance(c.interval - 8);
        EXPECT_EQ(window->ticks, 2);
        Advance(1);
        EXPECT_EQ(window->ticks, 3);
        // Late by five intervals: the four missed ticks follow, one per pass, then the phase holds.
        Advance(5 * c.interval);
        EXPECT_EQ(window->ticks, 4);
        for (int pass = 0; pass < 10; ++pass)
            Advance(0);
        EXPECT_EQ(window->ticks, 8);
        Advance(c.interval - 1);
        EXPECT_EQ(window->ticks, 8);
        Advance(1);
        EXPECT_EQ(window->ticks, 9);
        mDialog->RemoveChild(window);
        delete window;
    }
}

// Clips of 3 s driven by a game loop at 60 or 30 frames a second, whose ticks land up to a loop
// frame late and whose whole-millisecond intervals (41 ms at 24 fps, 33 ms at 30 fps) run ahead
// of the pictures: every picture shows once, in order, near its time, and the end follows.
TEST_F(VideoWindowTest, EveryPictureShowsOnceInOrderOnAGameLoop)
{
    using namespace moviefixtures;
    const std::vector<uint32_t> loop60 = {16, 17, 17};
    const std::vector<uint32_t> loop30 = {33, 33, 34};
    struct TCase
    {
        const char* movie;
        int fps;
        const std::vector<uint32_t>& loop;
    };
    const TCase cases[] = {
        {"count25.ogv", 25, loop60}, {"count24.ogv", 24, loop60}, {"count30.ogv", 30, loop60},
        {"count25.ogv", 25, loop30}, {"count24.ogv", 24, loop30}, {"count30.ogv", 30, loop30},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.movie) + (c.loop[0] < 20 ? " at 60 Hz" : " at 30 Hz"));
        CountingVideoWindow* window = AddMovieWindow(kCountWidth, kCountHeight);
        const uint32_t start = gNow;
        window->Open(MovieFixture(c.movie), false);
        ASSERT_FALSE(window->IsFinished());
        const int frames = c.fps * kCountSeconds;
        const double frameMs = 1000.0 / c.fps;
        std::vector<int> shown;
        int locks = 0;
        for (size_t step = 0; step < 1000 && !window->IsFinished(); ++step)
        {
            Advance(c.loop[step % c.loop.size()]);
            if (window->IsFinished() || mOutput.texture->locks == locks)
                continue;
            ASSERT_EQ(mOutput.texture->locks, locks + 1) << "one picture per loop frame";
            locks = mOutput.texture->locks;
            const int frame = BandFrameNumber(
                mOutput.texture->pixels.data() + kCountHeight / 2 * kCountWidth, kCountWidth);
            // Frame k is due k + 1 frame times after the start: shown no more than half a
            // frame early (give or take the interval's millisecond), and at most a frame and a
            // loop frame late.
            const double late = double(gNow - start) - (frame + 1) * frameMs;
            EXPECT_GE(late, -frameMs / 2 - 1) << "frame " << frame;
            EXPECT_LE(late, frameMs + c.loop.back()) << "frame " << frame;
            shown.push_back(frame);
        }
        std::vector<int> all(static_cast<size_t>(frames));
        for (int k = 0; k < frames; ++k)
            all[size_t(k)] = k;
        EXPECT_EQ(shown, all);
        EXPECT_TRUE(window->IsFinished());
        EXPECT_EQ(window->ends, 1);
        mDialog->RemoveChild(window);
        delete window;
    }
}

// A high-bitrate movie driven by a 60 Hz frame loop, whose ticks land up to a frame late:
// pictures follow the movie's own clock, so its last frame shows within one frame time of the
// movie's length and the end follows it.
TEST_F(VideoWindowTest, AHighBitrateMovieKeepsItsOwnClock)
{
    using namespace moviefixtures;
    CountingVideoWindow* window = AddMovieWindow(kBusyWidth, kBusyHeight);
    const uint32_t start = gNow;
    window->Open(MovieFixture("busy.ogv"), false);
    ASSERT_FALSE(window->IsFinished());
    const double frameMs = 1000.0 / kBusyFps;
    const double lengthMs = kBusyFrames * frameMs;

    int shown = -1;
    double lastShownAt = 0;
    int locks = 0;
    // 60 frames a second: 16, 17, 17 ms.
    for (int step = 0; step < 600 && !window->IsFinished(); ++step)
    {
        Advance(step % 3 == 0 ? 16 : 17);
        if (window->IsFinished() || mOutput.texture->locks == locks)
            continue;
        locks = mOutput.texture->locks;
        const int frame = BusyFrameNumber(mOutput.texture->pixels.data(), kBusyWidth);
        const double at = gNow - start;
        EXPECT_GT(frame, shown) << "in order, at " << at << " ms";
        // Frame k is due k + 1 frame times after the start; a tick is at most a frame late.
        EXPECT_NEAR(at, (frame + 1) * frameMs, frameMs) << "frame " << frame;
        shown = frame;
        lastShownAt = at;
    }
    EXPECT_EQ(shown, kBusyFrames - 1);
    EXPECT_NEAR(lastShownAt, lengthMs, frameMs);
    ASSERT_TRUE(window->IsFinished());
    EXPECT_EQ(window->ends, 1);
    EXPECT_NEAR(gNow - start, lengthMs + frameMs, frameMs) << "the end follows the last frame";
}

// A stall of seconds (the game was away) does not decode the backlog in one tick: the movie
// goes on from where it stood.
TEST_F(VideoWindowTest, AfterAStallTheMovieGoesOnFromWhereItStood)
{
    using namespace moviefixtures;
    CountingVideoWindow* window = AddMovieWindow(kBusyWidth, kBusyHeight);
    window->Open(MovieFixture("busy.ogv"), false);
    const uint32_t interval = uint32_t(window->GetTickInterval());
    Advance(interval + 1);
    ASSERT_EQ(mOutput.texture->locks, 1);
    EXPECT_EQ(BusyFrameNumber(mOutput.texture->pixels.data(), kBusyWidth), 0);
    Advance(5000);
    EXPECT_FALSE(window->IsFinished()) << "the backlog is dropped, not decoded";
    EXPECT_EQ(BusyFrameNumber(mOutput.texture->pixels.data(), kBusyWidth), 1);
    Advance(interval + 1);
    EXPECT_EQ(BusyFrameNumber(mOutput.texture->pixels.data(), kBusyWidth), 2);
}

TEST_F(VideoWindowTest, DrawsCentredStretchedOrFromTheCorner)
{
    struct TCase
    {
        const char* what;
        int width, height;
        bool stretch;
        TQuad quad;
    };
    const TCase cases[] = {
        {"centred at its own size", 100, 60, false, {18, 6, 64, 48}},
        {"stretched over the window", 100, 60, true, {0, 0, 100, 60}},
        {"larger than the window, from the corner", 40, 30, false, {0, 0, 64, 48}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        mOutput.quads.clear();
        CountingVideoWindow* window = AddMovieWindow(c.width, c.height);
        window->Draw();
        EXPECT_TRUE(mOutput.quads.empty()) << "no movie, nothing drawn";
        window->Open(MovieFixture("colours.ogv"), c.stretch);
        window->Draw();
        ASSERT_EQ(mOutput.quads.size(), 1u);
        EXPECT_EQ(mOutput.quads[0], c.quad);
    }
}

TEST_F(VideoWindowTest, ReadsMovieNameAndSizeFromTheDescription)
{
    TScript script;
    const std::string path = MovieFixture("colours.ogv").CStr();
    struct TCase
    {
        std::string description;
        bool opens;
        bool stretch;
    };
    const TCase cases[] = {
        {"{ moviename = '" + path + "', size = 160000 }", true, true},
        {"{ moviename = '" + path + "', size = 160001 }", true, false},
        {"{ moviename = '" + path + "' }", true, false},
        {"{ size = 160000 }", false, false},
        {"{ moviename = 'movies/missing.ogv' }", false, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.description);
        script.DoLuaString(("description = " + c.description).c_str());
        TLuaTable* table = script.GetGlobalTable("description");
        ASSERT_NE(table, nullptr);
        CountingVideoWindow* window = AddMovieWindow(0, 0);
        TWindowStyle style(table);
        window->Init(style);
        delete table;
        EXPECT_EQ(window->IsFinished(), !c.opens);
        EXPECT_EQ(window->HasTexture(), c.opens);
        EXPECT_EQ(window->IsStretched(), c.stretch);
        // A window that never played never ends.
        if (!c.opens)
        {
            EXPECT_FALSE(window->OnTimer());
            EXPECT_EQ(window->ends, 0);
        }
    }
}

TEST_F(VideoWindowTest, TheEndReleasesTheTextureAndCallsTheHookOnce)
{
    for (const char* movie : {"colours.ogv", "truncated.ogv"})
    {
        SCOPED_TRACE(movie);
        CountingVideoWindow* window = AddMovieWindow(100, 100);
        window->Open(MovieFixture(movie), false);
        const std::shared_ptr<RecordingTexture> texture = mOutput.texture;
        // Ticks until the movie ends, bounded.
        for (int tick = 0; tick < 100 && !window->IsFinished(); ++tick)
            Advance(uint32_t(window->GetTickInterval()));
        EXPECT_GE(texture->locks, 1);
        EXPECT_LE(texture->locks, moviefixtures::kColourFrames);
        EXPECT_TRUE(window->IsFinished());
        EXPECT_FALSE(window->HasTexture());
        EXPECT_EQ(window->ends, 1);
        EXPECT_FALSE(window->OnTimer());
        Advance(1000);
        EXPECT_EQ(window->ends, 1);
    }
}

TEST_F(VideoWindowTest, WithoutATextureOrALockNothingIsShown)
{
    mOutput.refuseTextures = true;
    CountingVideoWindow* refused = AddMovieWindow(100, 100);
    refused->Open(MovieFixture("colours.ogv"), false);
    EXPECT_TRUE(refused->IsFinished());
    EXPECT_FALSE(refused->OnTimer());
    EXPECT_EQ(refused->ends, 0);

    mOutput.refuseTextures = false;
    CountingVideoWindow* window = AddMovieWindow(100, 100);
    window->Open(MovieFixture("colours.ogv"), false);
    mOutput.texture->failLocks = true;
    Advance(uint32_t(window->GetTickInterval()));
    EXPECT_EQ(window->ticks, 1);
    EXPECT_EQ(mOutput.texture->locks, 0);
    mOutput.texture->failLocks = false;
    Advance(uint32_t(window->GetTickInterval()));
    EXPECT_EQ(mOutput.texture->locks, 1);
    EXPECT_FALSE(window->IsFinished());
}

// ---- on a real device ----------------------------------------------------------------------

constexpr uint32_t kScreenWidth = 96;
constexpr uint32_t kScreenHeight = 64;
constexpr uint32_t kClearColour = 0xff804020;

struct TVertex2d
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
constexpr uint32_t kFvf2d = 0x142; // position, diffuse colour, one texture coordinate pair

// A dynamic device texture, padded to powers of two on request.
class GfxVideoTexture : public TVideoTexture
{
public:
    GfxVideoTexture(std::shared_ptr<GfxTexture> texture_, int width, int height, int textureWidth,
                    int textureHeight)
        : texture(std::move(texture_)), mU(float(width) / textureWidth),
          mV(float(height) / textureHeight)
    {
    }
    bool Lock(uint32_t** pixels, int32_t* pitch) override
    {
        GfxLockedRect locked;
        if (GfxFailed(texture->LockRect(0, locked, nullptr, GFX_LOCK_DISCARD)))
            return false;
        *pixels = static_cast<uint32_t*>(locked.bits);
        *pitch = locked.pitch / 4;
        return true;
    }
    void Unlock() override { texture->UnlockRect(0); }
    void GetExtent(float* u, float* v) const override
    {
        *u = mU;
        *v = mV;
    }
    std::shared_ptr<GfxTexture> texture;

private:
    float mU;
    float mV;
};

int PowerOfTwoAtLeast(int value)
{
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

class GfxVideoOutput : public TVideoOutput
{
public:
    GfxVideoOutput(GfxDevice& device, bool pad) : mDevice(device), mPad(pad) {}
    std::shared_ptr<TVideoTexture> CreateTexture(int32_t width, int32_t height) override
    {
        const int textureWidth = mPad ? PowerOfTwoAtLeast(width) : width;
        const int textureHeight = mPad ? PowerOfTwoAtLeast(height) : height;
        std::shared_ptr<GfxTexture> texture;
        if (GfxFailed(mDevice.CreateTexture(textureWidth, textureHeight, 1, GFX_USAGE_DYNAMIC,
                                            GfxFormat::X8R8G8B8, GfxPool::Default, texture)))
            return nullptr;
        // Padding the colour of nothing in the fixtures, so it would show if drawn.
        GfxLockedRect locked;
        if (GfxFailed(texture->LockRect(0, locked, nullptr, 0)))
            return nullptr;
        for (int y = 0; y < textureHeight; ++y)
            for (int x = 0; x < textureWidth; ++x)
                static_cast<uint32_t*>(locked.bits)[size_t(y) * locked.pitch / 4 + x] = 0xffff00ff;
        texture->UnlockRect(0);
        return std::make_shared<GfxVideoTexture>(texture, width, height, textureWidth,
                                                 textureHeight);
    }
    void DrawQuad(TVideoTexture& texture, float x, float y, float width, float height, float u,
                  float v) override
    {
        const TVertex2d quad[4] = {{x, y, 0.1f, 0xffffffff, 0, 0},
                                   {x + width, y, 0.1f, 0xffffffff, u, 0},
                                   {x + width, y + height, 0.1f, 0xffffffff, u, v},
                                   {x, y + height, 0.1f, 0xffffffff, 0, v}};
        mDevice.SetTexture(0, static_cast<GfxVideoTexture&>(texture).texture.get());
        mDevice.SetSamplerState(0, GfxSamplerState::AddressU, GFX_TADDRESS_CLAMP);
        mDevice.SetSamplerState(0, GfxSamplerState::AddressV, GFX_TADDRESS_CLAMP);
        mDevice.SetSamplerState(0, GfxSamplerState::MinFilter, GFX_TEXF_POINT);
        mDevice.SetSamplerState(0, GfxSamplerState::MagFilter, GFX_TEXF_POINT);
        mDevice.SetFVF(kFvf2d);
        mDevice.DrawPrimitiveUP(GfxPrimitiveType::TriangleFan, 2, quad, sizeof(TVertex2d));
        mDevice.SetTexture(0, nullptr);
    }

private:
    GfxDevice& mDevice;
    bool mPad;
};

class VideoWindowScreenTest : public testing::Test, public TDialogFixture
{
protected:
    void SetUp() override
    {
        mSystem = GlCreateSystem();
        ASSERT_NE(mSystem, nullptr);
        PlatWindowDesc desc;
        desc.className = "movie window test";
        desc.clientWidth = kScreenWidth;
        desc.clientHeight = kScreenHeight;
        mWindow = PlatCreateWindow(desc);
        ASSERT_NE(mWindow, nullptr);
        PlatShowWindow(mWindow, SW_SHOW);
        GfxPresentParameters p;
        p.backBufferWidth = kScreenWidth;
        p.backBufferHeight = kScreenHeight;
        p.backBufferFormat = GfxFormat::X8R8G8B8;
        p.windowed = true;
        p.presentationInterval = GFX_PRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(mSystem->CreateDevice(0, GfxDeviceType::Hal, mWindow,
                                        GFX_CREATE_HARDWARE_VERTEXPROCESSING, p, mDevice),
                  GFX_OK);
        mDevice->SetRenderState(GfxRenderState::Lighting, 0);
        mDevice->SetRenderState(GfxRenderState::CullMode, GFX_CULL_NONE);
        mDevice->SetRenderState(GfxRenderState::ZEnable, 0);
        // The engine's 2D projection: integer vertices land on pixel corners.
        const float l = 0.5f, r = kScreenWidth + 0.5f, t = 0.5f, b = kScreenHeight + 0.5f;
        GfxMatrix m;
        m.m[0][0] = 2 / (r - l);
        m.m[1][1] = 2 / (t - b);
        m.m[2][2] = 1;
        m.m[3][0] = (l + r) / (l - r);
        m.m[3][1] = (t + b) / (b - t);
        mDevice->SetTransform(GfxTransformState::Projection, m);
    }
    void TearDown() override
    {
        SetVideoOutput(nullptr);
        mOutput.reset();
        mDevice.reset();
        if (mWindow)
            PlatDestroyWindow(mWindow);
    }

    void UseOutput(bool pad)
    {
        mOutput = std::make_unique<GfxVideoOutput>(*mDevice, pad);
        SetVideoOutput(mOutput.get());
    }

    // One frame: the dialog's tasks after the time passed, then the window drawn on a cleared
    // screen.
    std::vector<uint32_t> Frame(TVideoWindow& window, uint32_t ms)
    {
        Advance(ms);
        EXPECT_EQ(mDevice->BeginScene(), GFX_OK);
        mDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kClearColour, 1, 0);
        window.Draw();
        mDevice->EndScene();
        return test::ReadBackBuffer(*mDevice);
    }

    std::unique_ptr<GfxSystem> mSystem;
    PlatWindow mWindow = nullptr;
    std::unique_ptr<GfxDevice> mDevice;
    std::unique_ptr<GfxVideoOutput> mOutput;
};

// The clip plays in order at its frame rate, centred in the window, and the end is reported.
TEST_F(VideoWindowScreenTest, PlaysTheClipCentredAtItsFrameRate)
{
    UseOutput(false);
    CountingVideoWindow& window = *AddMovieWindow(kScreenWidth, kScreenHeight);
    window.Open(MovieFixture("colours.ogv"), false);
    ASSERT_FALSE(window.IsFinished());
    const int interval = window.GetTickInterval();
    ASSERT_EQ(interval, 40);
    const int left = (kScreenWidth - 64) / 2;
    const int top = (kScreenHeight - 48) / 2;
    int untilTick = interval;
    for (int k = 0; k < moviefixtures::kColourFrames; ++k)
    {
        const std::vector<uint32_t> screen = Frame(window, untilTick);
        EXPECT_TRUE(
            ShowsFixtureFrame(screen.data() + top * kScreenWidth + left, kScreenWidth, 64, 48, k));
        EXPECT_EQ(screen[0], kClearColour) << "outside the movie";
        // Until the next tick is due the same picture stays up.
        EXPECT_TRUE(
            ShowsFixtureFrame(Frame(window, interval - 1).data() + top * kScreenWidth + left,
                              kScreenWidth, 64, 48, k));
        untilTick = 1;
    }
    EXPECT_EQ(window.ends, 0);
    const std::vector<uint32_t> after = Frame(window, untilTick);
    EXPECT_EQ(window.ends, 1);
    EXPECT_TRUE(window.IsFinished());
    EXPECT_EQ(after[(top + 10) * kScreenWidth + left + 10], kClearColour);
}

// A 40x30 picture inside a 48x48 frame, in a texture padded to 64x32, stretched over the
// window: neither the frame's padding nor the texture's shows, and nothing is shifted.
TEST_F(VideoWindowScreenTest, StretchesAPictureSmallerThanItsFrameAndTexture)
{
    UseOutput(true);
    CountingVideoWindow& window = *AddMovieWindow(kScreenWidth, kScreenHeight);
    window.Open(MovieFixture("offset.ogv"), true);
    ASSERT_FALSE(window.IsFinished());
    for (int k = 0; k < moviefixtures::kColourFrames; ++k)
    {
        const std::vector<uint32_t> screen = Frame(window, window.GetTickInterval());
        EXPECT_TRUE(ShowsFixtureFrame(screen.data(), kScreenWidth, kScreenWidth, kScreenHeight, k));
        // The corners show the picture's own corners.
        for (const auto& [x, y] :
             {std::pair{1, 1}, {int(kScreenWidth) - 2, int(kScreenHeight) - 2}})
            EXPECT_TRUE(
                NearColour(screen[y * kScreenWidth + x],
                           moviefixtures::FixtureColour(k, x, y, kScreenWidth, kScreenHeight)))
                << "corner " << x << "," << y << " of frame " << k;
    }
    Frame(window, window.GetTickInterval());
    EXPECT_EQ(window.ends, 1);
}

// ---- through the engine's textures, renderer and window manager ---------------------------

class VideoWindowRendererTest : public rendertest::RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        // The start-up that picks the texture formats for the device is not wired to the
        // renderer yet; the test does that part itself.
        ASSERT_TRUE(
            TDxTextureData::ChooseFormats(DxGetD3D(), 0, GfxDeviceType::Hal, GfxFormat::X8R8G8B8));
        mDialogs = std::make_unique<TDialogFixture>(kWidth, kHeight);
    }
    void TearDown() override
    {
        mDialogs.reset();
        RendererTest::TearDown();
    }

    std::unique_ptr<TDialogFixture> mDialogs;
};

// The clip in a dialog of the window manager, its pictures in an engine texture drawn by the
// renderer: each frame of the window manager shows the picture the timer decoded last.
TEST_F(VideoWindowRendererTest, PlaysTheClipInADialogAtItsFrameRate)
{
    CountingVideoWindow& window = *mDialogs->AddMovieWindow(kWidth, kHeight);
    window.Open(MovieFixture("colours.ogv"), false);
    ASSERT_FALSE(window.IsFinished()) << "the engine made no texture";
    const int interval = window.GetTickInterval();
    ASSERT_EQ(interval, 40);
    const int left = (kWidth - 64) / 2;
    const int top = (kHeight - 48) / 2;
    for (int k = 0; k < moviefixtures::kColourFrames; ++k)
    {
        mDialogs->Advance(interval);
        mDialogs->mManager->Draw();
        const std::vector<uint32_t> screen = test::ReadBackBuffer(*DxGetDevice());
        EXPECT_TRUE(ShowsFixtureFrame(screen.data() + top * kWidth + left, kWidth, 64, 48, k));
    }
    mDialogs->Advance(interval);
    EXPECT_EQ(window.ends, 1);
    EXPECT_FALSE(window.HasTexture());
}

} // namespace
