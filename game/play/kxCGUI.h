#pragma once

// The level's HUD object: it loads the HUD layout under the root window, owns the find list
// and the inventory strip, and switches between the two panels that share the bar (only one
// shows at a time). The HUD's buttons belong to the layout's own menu window, kxCHOGGUI.

#include "game/entities/kxIHUD.h"
#include "game/play/kxCHOGInventoryPanel.h"
#include "game/play/kxCHOGListPanel.h"

#include <memory>

namespace TS50
{

class kxCWindow;
class kxIColour;
class kxIFont;

class kxCGUI : public kxIHUD
{
public:
    static constexpr const char* kDefaultLayout = "gui/layouts/game/hogHUD.txt";
    static constexpr const char* kInventoryPanelName = "HOGGUIInvPanel";
    static constexpr const char* kListPanelName = "HOGGUIListPanel";
    static constexpr const char* kBackgroundName = "HOGGUIBackground";
    static constexpr const char* kSkipButtonName = "HOGGUISkipButton";
    // How far a count label sits above the centre of its item's icon.
    static constexpr int kCountLabelLift = 16;

    // A layout that cannot be loaded leaves a HUD without windows; the list and the strip
    // still count.
    kxCGUI(const TString& layout, std::shared_ptr<kxIFont> listFont);
    // Takes the HUD out of the scene and closes its window.
    ~kxCGUI() override;
    kxCGUI(const kxCGUI&) = delete;
    kxCGUI& operator=(const kxCGUI&) = delete;

    kxIFindList* GetListPanel() override { return &mList; }
    // The background, else the inventory panel, else the list panel is drawn at pos.
    bool HitTest(const TVec2i& pos) override;

    // In the list's sentence row, the instruction of a mini-game close-up, with the skip
    // button beside it; an empty label hides both.
    void ShowMiniGameHelp(const TString& label) override;

    // The find list shows; the strip is emptied and its buttons disabled.
    void ShowListPanel();
    // The strip shows and lays out what it holds.
    void ShowInventoryPanel();

    kxCHOGListPanel& GetList() { return mList; }
    kxCHOGInventoryPanel& GetStrip() { return mStrip; }
    kxCWindow* GetWindow() const { return mWindow; }
    kxCWindow* GetInventoryPanelWindow() const { return mInventoryPanel; }
    kxCWindow* GetListPanelWindow() const { return mListPanel; }
    const std::shared_ptr<kxIFont>& GetListFont() const { return mListFont; }
    const std::shared_ptr<kxIColour>& GetWhite() const { return mWhite; }

private:
    kxCWindow* mWindow = nullptr;
    kxCWindow* mInventoryPanel = nullptr;
    kxCWindow* mListPanel = nullptr;
    kxCWindow* mBackground = nullptr;
    std::shared_ptr<kxIFont> mListFont;
    std::shared_ptr<kxIColour> mWhite;
    kxCHOGListPanel mList;
    kxCHOGInventoryPanel mStrip;
};

} // namespace TS50
