#include "core/sound/TVideoWindow.h"

#include "core/script/TWindowStyle.h"
#include "core/sound/TTextureVideoOutput.h"
#include "core/ui/TWindowAnim.h"
#include "core/ui/TWindowManager.h"

#include <algorithm>
#include <cmath>

namespace TS50
{

namespace
{

TVideoOutput* gVideoOutput = nullptr;

} // namespace

void SetVideoOutput(TVideoOutput* output)
{
    gVideoOutput = output;
}

TVideoOutput* GetVideoOutput()
{
    static TTextureVideoOutput engineOutput;
    return gVideoOutput ? gVideoOutput : &engineOutput;
}

TWindow* TVideoWindow::Create()
{
    return new TVideoWindow();
}

TClassId TVideoWindow::ClassId()
{
    return reinterpret_cast<TClassId>(&TVideoWindow::Create);
}

TVideoWindow::TVideoWindow() : mPlayer(std::make_unique<TTheoraPlayer>()) {}

TVideoWindow::~TVideoWindow()
{
    mPlayer.reset();
    mTexture.reset();
}

void TVideoWindow::Init(TWindowStyle& description)
{
    TWindow::Init(description);
    const TString name = description.GetString("moviename", "");
    const bool stretch = description.GetNumber("size", 80000) == kStretchSize;
    if (!name.IsEmpty())
        Open(name, stretch);
}

void TVideoWindow::Open(TString movieName, bool stretch)
{
    if (mTexture)
        return;
    mMovieName = movieName;
    const float fps = mPlayer->Open(movieName);
    if (fps <= 0.0f)
        return;
    // Each tick is due one interval after the previous one was due, not after it ran: a frame
    // loop runs a tick up to a loop frame late, and counting from there would push every next
    // tick back with it (a 40 ms interval on a 60 Hz loop would tick every 50 ms and drop a
    // picture in five). A timer far behind drops its backlog instead of catching up.
    mTickInterval = static_cast<int>(1000.0f / fps);
    mNextFrame = 0;
    mClocked = false;
    if (TWindowAnim* timer = GetWindowAnim())
    {
        timer->SetInterval(mTickInterval, 2);
        mStartTime = timer->GetTime();
        mClocked = true;
    }
    const TPictureRect& picture = mPlayer->GetFormat().picture;
    TVideoOutput* output = GetVideoOutput();
    mTexture = output ? output->CreateTexture(picture.width, picture.height) : nullptr;
    if (mTexture)
    {
        mStretch = stretch;
        mFinished = false;
    }
}

// Frame k is due (k + 1) frame times after the movie opened, when the timer's first tick shows
// frame 0. A tick shows the frame whose time is nearest: the interval is whole milliseconds,
// so ticks come up to a millisecond before their frame's exact time.
//
// A tick that finds the frame after next nearest still shows the next one, so the movie trails
// its clock by up to a frame rather than skipping a picture. That happens when a tick runs late
// in a frame loop, or when the whole-millisecond interval (41 ms at 24 fps) has run the ticks
// a frame time ahead of the pictures; the ticks come at least as often as the pictures, so the
// movie is back on its clock within a few of them. Two frames or more behind, it skips to the
// frame due.
int64_t TVideoWindow::DueFrame()
{
    // Without a clock (no modal window above), every tick shows the next frame.
    if (!mClocked)
        return mNextFrame;
    const uint32_t now = GetWindowAnim()->GetTime();
    const TMovieFormat& format = mPlayer->GetFormat();
    const double frameMs = 1000.0 * format.fpsDenominator / format.fpsNumerator;
    const int32_t elapsed = static_cast<int32_t>(now - mStartTime);
    int64_t due = std::llround(elapsed / frameMs) - 1;
    if (due == mNextFrame + 1)
        due = mNextFrame;
    // Far behind (the game stalled or was away): like a late timer, the movie drops the
    // backlog and goes on from its next frame instead of decoding seconds of frames at once.
    if (double(due - mNextFrame) * frameMs > TAnimTask::kMaxLateness)
    {
        mStartTime = now - static_cast<uint32_t>(std::llround(double(mNextFrame + 1) * frameMs));
        due = mNextFrame;
    }
    return due;
}

bool TVideoWindow::OnTimer()
{
    if (!mTexture)
        return false;
    // Every frame up to the one due is decoded (each depends on the one before); only the due
    // one is converted. A late tick so keeps the movie on its own clock, and its soundtrack's.
    const TYuvPicture* due = nullptr;
    for (const int64_t last = DueFrame(); mNextFrame <= last; ++mNextFrame)
    {
        due = &mPlayer->NextFrame();
        if (due->ended)
        {
            mTexture.reset();
            mFinished = true;
            OnMovieEnd();
            return false;
        }
    }
    if (!due || !due->y)
        return true;
    const TYuvPicture& picture = *due;
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    // A texture that cannot be locked just skips this picture.
    if (!mTexture->Lock(&pixels, &pitch))
        return true;
    const TMovieFormat& format = mPlayer->GetFormat();
    ConvertYuvPicture(picture, format.chromaFormat, format.picture, pixels, pitch);
    mTexture->Unlock();
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->MarkDirty();
    return true;
}

void TVideoWindow::Draw()
{
    TVideoOutput* output = GetVideoOutput();
    if (!mTexture || !output)
        return;
    const TPictureRect& picture = mPlayer->GetFormat().picture;
    float x = 0;
    float y = 0;
    float width = static_cast<float>(GetWidth());
    float height = static_cast<float>(GetHeight());
    if (!mStretch)
    {
        // A movie larger than its window starts at the window's corner and is cut by its clip.
        x = static_cast<float>(std::max(0, (GetWidth() - picture.width) / 2));
        y = static_cast<float>(std::max(0, (GetHeight() - picture.height) / 2));
        width = static_cast<float>(picture.width);
        height = static_cast<float>(picture.height);
    }
    float u = 1.0f;
    float v = 1.0f;
    mTexture->GetExtent(&u, &v);
    output->DrawQuad(*mTexture, x, y, width, height, u, v);
}

} // namespace TS50
