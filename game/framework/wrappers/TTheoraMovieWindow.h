#pragma once

// The game's full-screen movie window: a movie window that reports its end to the game's movie
// wrapper, takes itself out of the window tree when the movie ends and hands the scene its
// drawing back. Typed characters are not its business.

#include "core/sound/TVideoWindow.h"

namespace TS50
{

class kxCMovieCV;

class TTheoraMovieWindow : public TVideoWindow
{
public:
    static TWindow* Create();
    static TClassId ClassId();

    explicit TTheoraMovieWindow(kxCMovieCV* owner = nullptr) : mOwner(owner) {}

    const char* GetClassName() const override { return "TTheoraMovieWindow"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || id == TVideoWindow::ClassId() || id == TWindow::ClassId();
    }
    bool IsA(TClassId id) const override { return IsKindOf(id); }

    void Init(TWindowStyle& description) override;
    bool OnChar(TString) override { return false; }
    // The end of the data, or a stop: out of the tree, deleted at the end of the frame, the
    // scene drawn again and the owner told. Runs once.
    void OnMovieEnd() override;

    // Keys go to the movie while it plays.
    void TakeFocus();
    // The owner goes away while the movie still plays; the window plays on by itself.
    void DetachOwner() { mOwner = nullptr; }
    kxCMovieCV* GetOwner() const { return mOwner; }

private:
    kxCMovieCV* mOwner;
    bool mEnded = false;
};

} // namespace TS50
