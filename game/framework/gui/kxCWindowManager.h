#pragma once

// The owner of the game's window tree: the root window "RootWindow" over the 1024 by 768 game
// area, the scene the windows put their sprites into and the element factory. It builds
// windows from layout files, finds them by name, closes them at a safe moment and routes the
// mouse to the tree.
//
// A layout's top window is not linked into its parent at once: it waits in the pending list
// until AttachPending at the end of the game step, so a window opened while the tree is being
// updated does not change the tree under the walk. FindWindow, GetTopModalWindow and
// GetTopLayer see pending windows too.

#include "game/framework/TVec2i.h"
#include "game/framework/gui/kxCLayoutTokeniser.h"

#include <memory>
#include <utility>
#include <vector>

namespace TS50
{

class kxCWindow;
class kxCWindowElementFactory;
class kxIScene;

class kxCWindowManager
{
public:
    static constexpr int kGameWidth = 1024;
    static constexpr int kGameHeight = 768;
    static constexpr const char* kRootWindowName = "RootWindow";
    static constexpr const char* kScreenFadeName = "ScreenFadeWindow";

    // Makes gWindowManager (with gRootWindow and gElementFactory); an older one is deleted.
    static void Create(std::shared_ptr<kxIScene> scene);
    static void Destroy();

    explicit kxCWindowManager(std::shared_ptr<kxIScene> scene);
    virtual ~kxCWindowManager();
    kxCWindowManager(const kxCWindowManager&) = delete;
    kxCWindowManager& operator=(const kxCWindowManager&) = delete;

    std::shared_ptr<kxIScene> GetScene() const { return mScene; }

    // Builds the layout file's window tree and returns its top window, waiting to be attached
    // to parent; null, with a log line, when the file cannot be read or names no known type.
    // Each bare type word is asked of the menu factory first, then of the element factory; a
    // word neither knows has its block skipped with "Unknown command:%s" in the log.
    kxCWindow* LoadLayout(TString path, bool modal, kxCWindow* parent);
    // The tree under the root first (depth first), then the pending windows in loading order.
    kxCWindow* FindWindow(TString name);
    // While the tree updates, or while a wait for the fade is asked and the screen is not yet
    // covered, the window is only flagged and a later sweep deletes it; else it goes at once.
    void CloseWindow(bool waitForFade, kxCWindow* window);
    kxCWindow* GetTopModalWindow();
    // The top modal window of what the player sees: the windows left out of the top-layer
    // search (the screen fade with its saving message, and the input blocker) are left out.
    // They hold input back while a save runs; the screen under them stays the one shown.
    kxCWindow* GetTopModalScreen();
    int GetTopLayer();
    void AttachPending();

    // One game step of the window tree: update, sweep of closed windows, pending attach.
    void UpdateWindows(int ms);

    kxCWindow* CreatePanel(TString name, TString image, int layer, kxCWindow* parent, int x, int y);
    kxCWindow* CreateTextBox(TString name, TString font, int fontSize, TString text, int layer,
                             kxCWindow* parent, bool modal, bool scaleCoordinates, int x, int y,
                             const TVec2i& size);

    // Swallowed (true) while input is locked, dropped (false) while the screen fades; else the
    // position is tracked, clamped and handed to the root window.
    bool OnMouseDown(TVec2i position);
    bool OnMouseMove(TVec2i position);
    bool OnMouseUp(TVec2i position);
    const TVec2i& SetMousePosition(const TVec2i& position);
    void TrackMouseInside(const TVec2i& position);
    // The engine reports that the mouse left the window.
    void SetMouseOutside() { mMouseOutside = true; }

    const TVec2i& GetMousePosition() const { return mMousePosition; }
    bool IsMouseOutside() const { return mMouseOutside; }
    bool IsUpdating() const { return mUpdating; }
    void SetUpdating(bool updating) { mUpdating = updating; }
    bool IsInputLocked() const { return mInputLocked; }
    void SetInputLocked(bool locked) { mInputLocked = locked; }
    int GetPendingCount() const { return static_cast<int>(mPending.size()); }

    // The builder: from the token at cursor, the first known type word and its block.
    kxCWindow* BuildWindows(size_t& cursor, const std::vector<LayoutToken>& tokens,
                            const LayoutStyleTable& styles, kxCWindow* parent, bool modal);

private:
    // The newest pending modal window, else the top modal window under the root.
    kxCWindow* FindTopModal(bool withExcluded);
    // A menu class of that word first, then a GUI element; null when neither knows it.
    kxCWindow* CreateWindowOfType(const TString& word, kxCWindow* parent, bool modal);
    // The tokens of window's block up to its "}": attributes, styles and child windows.
    void BuildBlock(kxCWindow* window, size_t& cursor, const std::vector<LayoutToken>& tokens,
                    const LayoutStyleTable& styles, kxCWindow* parent);
    bool RouteMouse(TVec2i position, bool (kxCWindow::*handler)(const TVec2i&));

    bool mMouseOutside = false;
    std::shared_ptr<kxIScene> mScene;
    bool mUpdating = false;
    TVec2i mMousePosition;
    bool mInputLocked = false;
    std::vector<std::pair<kxCWindow*, kxCWindow*>> mPending;
};

extern kxCWindowManager* gWindowManager;
extern kxCWindow* gRootWindow;

} // namespace TS50
