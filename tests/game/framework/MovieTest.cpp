// The game's movies: the wrapper opens a full-screen movie window under the top dialog, starts
// the soundtrack and takes over the scene's drawing until the movie ends, is stopped, or turns
// out not to be playable. First over a recording picture output, then the demo's own intro
// movie played through the engine's textures and renderer into an OpenGL back buffer.

#include "FrameworkTestSupport.h"
#include "RecordingAudio.h"
#include "RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/platform/TClock.h"
#include "core/sound/TVideoOutput.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/wrappers/TTheoraMovieWindow.h"
#include "game/framework/wrappers/kxCMovieCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCSceneCV.h"

#include <filesystem>

using namespace TS50;
using frameworktest::RecordingAudio;

namespace
{

// A path below the asset root; Build copies the file from CV_GAME_ASSETS_DIR into the scratch tree
// under this same name.
constexpr const char* kIntro = "movies/intro.ogv";

// The engine's window manager with its screen and one dialog on a hand-set clock, the game's
// window manager over a real scene, and the demo's intro movie in a scratch asset tree.
class MovieStage : public frameworktest::ScratchFolder
{
public:
    // Order matters: the files are written and indexed before anything opens them, the clock is
    // set before any window reads it, and the dialog is pushed as the top modal window so a movie
    // window is added under it.
    void Build()
    {
        Make();
        std::filesystem::create_directories(mRoot / "assets" / "movies");
        std::filesystem::copy_file(std::filesystem::path(CV_GAME_ASSETS_DIR) / kIntro,
                                   mRoot / "assets" / kIntro);
        // 5000 'x' bytes under a movie's name: the file exists but cannot be decoded, for the
        // broken-file case.
        Write("assets/movies/broken.ogv", std::string(5000, 'x'));
        Index();
        // sNow is a static shared by every test, so it is reset here before the clock reads it
        // through the lambda.
        sNow = 1000;
        TClock::SetTimeSource([] { return sNow; });
        engineWindows = std::make_unique<TWindowManager>();
        auto* screen = new TScreen();
        engineWindows->SetScreen(screen);
        screen->SetSize(kxCMovieCV::kWidth, kxCMovieCV::kHeight);
        // The dialog gets the screen's size so a full-screen movie window inside it covers the
        // screen.
        dialog = new TModalWindow();
        dialog->SetSize(kxCMovieCV::kWidth, kxCMovieCV::kHeight);
        engineWindows->PushModal(dialog);
        kxCKeyInputHandler::Create();
        scene = std::make_shared<kxCSceneCV>();
        kxCWindowManager::Create(scene);
    }
    // Teardown runs against Build's order: game-side singletons go first, then the engine windows,
    // and the clock source is cleared only after every window is gone.
    void TearDown()
    {
        kxCWindowManager::Destroy();
        kxCKeyInputHandler::Destroy();
        engineWindows.reset();
        TClock::SetTimeSource(nullptr);
        Remove();
    }

    // Time passes, the dialog runs its timers, and windows closed meanwhile go.
    void Advance(uint32_t ms)
    {
        // Time passes only through the static clock; RunTasks(0) then lets the dialog fire due
        // timers such as the movie window's, and FlushDestroyed deletes windows marked for
        // deletion during that tick, so a window that ended is gone after one Advance.
        sNow += ms;
        dialog->RunTasks(0);
        engineWindows->FlushDestroyed();
    }
    // Compares pointers without dereferencing them, so it can be asked about a window that has
    // already been deleted.
    bool InDialog(const TWindow* window) const
    {
        for (const TWindow* child : dialog->GetChildren())
            if (child == window)
                return true;
        return false;
    }

    std::unique_ptr<TWindowManager> engineWindows;
    TModalWindow* dialog = nullptr;
    std::shared_ptr<kxCSceneCV> scene;
    RecordingAudio audio;

private:
    // Static, so the lambda handed to TClock can read it without capturing anything.
    static inline uint32_t sNow = 1000;
};

// Pictures go to memory; draws are counted.
class RecordingTexture : public TVideoTexture
{
public:
    // One uint32_t per pixel; the size_t cast keeps width times height out of int arithmetic.
    RecordingTexture(int width_, int height) : pixels(size_t(width_) * height), width(width_) {}
    bool Lock(uint32_t** bits, int32_t* pitch) override
    {
        *bits = pixels.data();
        *pitch = width;
        return true;
    }
    void Unlock() override {}
    // An extent of 1 by 1 means the whole texture holds picture.
    void GetExtent(float* u, float* v) const override { *u = *v = 1.0f; }
    std::vector<uint32_t> pixels;
    int width;
};

class RecordingOutput : public TVideoOutput
{
public:
    std::shared_ptr<TVideoTexture> CreateTexture(int32_t width, int32_t height) override
    {
        return std::make_shared<RecordingTexture>(width, height);
    }
    // Only the count of draws is recorded; the quad's coordinates are ignored.
    void DrawQuad(TVideoTexture&, float, float, float, float, float, float) override { ++draws; }
    int draws = 0;
};

class MovieWrapper : public testing::Test, public MovieStage
{
protected:
    void SetUp() override
    {
        // The recording output is installed before Build and removed only after the stage is torn
        // down, so no movie ever sees a missing output.
        SetVideoOutput(&output);
        Build();
    }
    void TearDown() override
    {
        MovieStage::TearDown();
        SetVideoOutput(nullptr);
    }

    // Runs the movie's timer until it ends; false when it is still playing after ten seconds
    // of movie time.
    bool PlayToEnd(kxIMovie& movie, TTheoraMovieWindow* window)
    {
        // Relies on a positive tick interval; with an interval of 40 ms the loop asks IsFinished
        // at most 251 times, for 0 to 10000 ms of movie time.
        const int interval = window->GetTickInterval();
        for (int played = 0; played <= 10000; played += interval)
        {
            if (movie.IsFinished())
                return true;
            Advance(uint32_t(interval));
        }
        return movie.IsFinished();
    }

    RecordingOutput output;
};

TEST_F(MovieWrapper, PlaysFullScreenWithItsSoundtrackInsteadOfTheScene)
{
    std::shared_ptr<kxIMovie> movie = kxCPlatformCV::CreateMovie(kIntro);
    // dynamic_cast checks that the platform really made a kxCMovieCV before its window is read.
    auto* wrapper = dynamic_cast<kxCMovieCV*>(movie.get());
    ASSERT_NE(wrapper, nullptr);
    TTheoraMovieWindow* window = wrapper->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(InDialog(window)) << "under the top modal window";
    EXPECT_EQ(window->GetWidth(), 1024);
    EXPECT_EQ(window->GetHeight(), 768);
    // The window is stretched to its full 1024 by 768 size.
    EXPECT_TRUE(window->IsStretched());
    EXPECT_EQ(dialog->GetFocusWindow(), window);
    // The movie window takes no typed characters, so typed keys are not consumed by it.
    EXPECT_FALSE(window->OnChar("a"));
    // While it plays, the movie is the scene's draw override.
    EXPECT_EQ(scene->GetDrawOverride(), movie.get());
    ASSERT_EQ(audio.played.size(), 1u);
    // One play of the soundtrack, named after the movie with "Audio.ogg", in audio group 1.
    EXPECT_EQ(audio.played[0], (RecordingAudio::Played{"movies/introAudio.ogg", false, true, 1}));

    // One tick yields a picture, and Draw sends exactly one quad to the output.
    Advance(uint32_t(window->GetTickInterval()));
    movie->Draw();
    EXPECT_EQ(output.draws, 1);
    EXPECT_FALSE(movie->IsFinished());

    ASSERT_TRUE(PlayToEnd(*movie, window));
    // At the end the window leaves the dialog and the wrapper forgets it.
    EXPECT_FALSE(InDialog(window));
    EXPECT_EQ(wrapper->GetWindow(), nullptr);
    EXPECT_EQ(scene->GetDrawOverride(), nullptr) << "the scene draws again";
    // Draw and Stop after the end must not draw again, as the unchanged count checks.
    movie->Draw();
    movie->Stop();
    EXPECT_EQ(output.draws, 1) << "nothing after the end";
}

TEST_F(MovieWrapper, StopEndsTheMovieAtOnceAndOnlyOnce)
{
    std::shared_ptr<kxIMovie> movie = kxCPlatformCV::CreateMovie(kIntro);
    TTheoraMovieWindow* window = static_cast<kxCMovieCV*>(movie.get())->GetWindow();
    ASSERT_NE(window, nullptr);
    Advance(uint32_t(window->GetTickInterval()));
    // Stop ends the movie at once: it reports finished, the window leaves the dialog and the scene
    // gets its drawing back.
    movie->Stop();
    EXPECT_TRUE(movie->IsFinished());
    EXPECT_FALSE(InDialog(window));
    EXPECT_EQ(scene->GetDrawOverride(), nullptr);
    // The window is only marked for deletion; the next FlushDestroyed deletes it.
    EXPECT_TRUE(engineWindows->IsPendingDestroy(window)) << "deleted at the end of the frame";
    // A second Stop and a later tick change nothing: no further soundtrack is played.
    movie->Stop();
    Advance(100);
    EXPECT_EQ(audio.played.size(), 1u) << "the soundtrack is left to end by itself";
}

TEST_F(MovieWrapper, MissingOrUndecodableFilesDoNotHoldTheLevelBehindABlankScreen)
{
    {
        // A missing file gives a wrapper with no window that is finished at once, plays no sound,
        // leaves the scene alone and adds nothing to the dialog.
        std::shared_ptr<kxIMovie> missing = kxCPlatformCV::CreateMovie("movies/none.ogv");
        EXPECT_EQ(static_cast<kxCMovieCV*>(missing.get())->GetWindow(), nullptr);
        EXPECT_TRUE(missing->IsFinished());
        missing->Draw();
        missing->Stop();
        EXPECT_TRUE(audio.played.empty());
        EXPECT_EQ(scene->GetDrawOverride(), nullptr);
        EXPECT_TRUE(dialog->GetChildren().empty());
    }
    // An undecodable file still gets a window and the draw override, until the first IsFinished
    // question ends both.
    std::shared_ptr<kxIMovie> broken = kxCPlatformCV::CreateMovie("movies/broken.ogv");
    TTheoraMovieWindow* window = static_cast<kxCMovieCV*>(broken.get())->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(scene->GetDrawOverride(), broken.get());
    EXPECT_TRUE(broken->IsFinished()) << "finished on the first question";
    EXPECT_EQ(scene->GetDrawOverride(), nullptr) << "and the scene is drawn again at once";
    EXPECT_FALSE(InDialog(window));
}

TEST_F(MovieWrapper, AWrapperDestroyedWhilePlayingLeavesItsWindowToPlayOn)
{
    std::shared_ptr<kxIMovie> movie = kxCPlatformCV::CreateMovie(kIntro);
    TTheoraMovieWindow* window = static_cast<kxCMovieCV*>(movie.get())->GetWindow();
    ASSERT_NE(window, nullptr);
    const int interval = window->GetTickInterval();
    // Dropping the wrapper releases the scene and unhooks the window from its owner, but the
    // window stays in the dialog and keeps playing.
    movie.reset();
    EXPECT_EQ(scene->GetDrawOverride(), nullptr);
    EXPECT_EQ(window->GetOwner(), nullptr);
    EXPECT_TRUE(InDialog(window));
    // A later movie's hold on the scene survives the old window's end.
    for (int played = 0; played < 1000; played += interval)
        Advance(uint32_t(interval));
    ASSERT_TRUE(InDialog(window));
    // A new movie takes the draw override while the old window is still playing.
    std::shared_ptr<kxIMovie> next = kxCPlatformCV::CreateMovie(kIntro);
    // The loop stops as soon as the old window leaves the dialog, at most ten seconds on.
    for (int played = 0; played <= 10000 && InDialog(window); played += interval)
        Advance(uint32_t(interval));
    EXPECT_FALSE(InDialog(window)) << "the orphaned window ended and went";
    // The old window's end must not clear the new movie's override.
    EXPECT_EQ(scene->GetDrawOverride(), next.get());
    EXPECT_FALSE(next->IsFinished());
}

// The demo's intro movie through the engine's own textures and renderer.
class MovieScreen : public rendertest::RendererTest, public MovieStage
{
protected:
    void SetUp() override
    {
        // The renderer is started before Build so the movie can make its textures through the
        // engine.
        Start(false);
        Build();
    }
    void TearDown() override
    {
        MovieStage::TearDown();
        // The stage goes down before the renderer that its windows draw with.
        RendererTest::TearDown();
    }

    // Draws every engine window, reads the back buffer and returns the centre pixel with its top
    // byte masked off; on a 1024 by 768 buffer the index is 384*1024+512 = 393728.
    uint32_t CentrePixel()
    {
        engineWindows->Draw();
        const std::vector<uint32_t> screen = test::ReadBackBuffer(*DxGetDevice());
        return screen[size_t(kHeight / 2) * kWidth + kWidth / 2] & 0xFFFFFFu;
    }
};

TEST_F(MovieScreen, TheIntroMoviePlaysToItsEndAndHandsTheSceneBack)
{
    // The centre pixel before any movie is the reference for the movie's pictures and for the
    // screen after the end.
    const uint32_t before = CentrePixel();
    std::shared_ptr<kxIMovie> movie = kxCPlatformCV::CreateMovie(kIntro);
    TTheoraMovieWindow* window = static_cast<kxCMovieCV*>(movie.get())->GetWindow();
    ASSERT_NE(window, nullptr);
    // A window that could not make a texture is finished at once, so a window still playing shows
    // the engine made its texture.
    ASSERT_FALSE(window->IsFinished()) << "the engine made no texture";
    EXPECT_EQ(audio.played.at(0).group, 1);
    const int interval = window->GetTickInterval();
    // The first pictures reach the screen; the rest plays without being read back (drawing
    // and reading a frame is slow on a software renderer).
    for (int k = 0; k < 3; ++k)
    {
        Advance(uint32_t(interval));
        EXPECT_NE(CentrePixel(), before) << "picture " << k;
    }
    for (int played = 0; played <= 10000 && !movie->IsFinished(); played += interval)
        Advance(uint32_t(interval));
    ASSERT_TRUE(movie->IsFinished());
    EXPECT_EQ(scene->GetDrawOverride(), nullptr);
    EXPECT_TRUE(dialog->GetChildren().empty());
    // After the end the centre pixel is back to the reference value.
    EXPECT_EQ(CentrePixel(), before) << "nothing of the movie is left on screen";
}

} // namespace
