#pragma once

// The level's HUD object, in its least form until the HUD menus arrive: it loads the HUD
// layout under the root window, keeps the find list and finds the HUD's panels, which take
// the pointer where they are drawn.

#include "game/entities/kxIHUD.h"
#include "game/play/kxCHOGListPanel.h"

#include <memory>

namespace TS50
{

class kxCWindow;
class kxIFont;

class kxCGUI : public kxIHUD
{
public:
    static constexpr const char* kInventoryPanelName = "HOGGUIInvPanel";
    static constexpr const char* kListPanelName = "HOGGUIListPanel";
    static constexpr const char* kBackgroundName = "HOGGUIBackground";

    // A layout that cannot be loaded leaves a HUD without windows; the find list still counts.
    kxCGUI(const TString& layout, std::shared_ptr<kxIFont> listFont);
    // Takes the HUD out of the scene and closes its window.
    ~kxCGUI() override;
    kxCGUI(const kxCGUI&) = delete;
    kxCGUI& operator=(const kxCGUI&) = delete;

    kxIFindList* GetListPanel() override { return &mList; }
    // The background, else the inventory panel, else the list panel is drawn at pos.
    bool HitTest(const TVec2i& pos) override;

    kxCHOGListPanel& GetList() { return mList; }
    kxCWindow* GetWindow() const { return mWindow; }
    const std::shared_ptr<kxIFont>& GetListFont() const { return mListFont; }

private:
    kxCWindow* mWindow = nullptr;
    kxCWindow* mInventoryPanel = nullptr;
    kxCWindow* mListPanel = nullptr;
    kxCWindow* mBackground = nullptr;
    kxCHOGListPanel mList;
    std::shared_ptr<kxIFont> mListFont;
};

} // namespace TS50
