#pragma once

// The cross-sell window: an engine window, made from Lua by the window type "XSellWindow"
// (added with TWindowManager::AddScriptWindowType, since the window system lies below this
// subsystem), that advertises other games. Its script calls "SetupXSell" to fill the layout
// below it from the page file its description names ("config", default "xsell/xsell.xml"):
// the description texts "descrip<n>" with their inline links to "xsellbutton<n>", the centre
// texts, and the game links that "LaunchGameLink"(n) opens (1..7 a game; 0 and 8 the site,
// where the eighth game's link is kept when the page has no site link).
//
// The two Lua functions act on the cross-sell window made last; once it is gone they do
// nothing, so a script that outlives its window cannot reach a deleted one.

#include "core/platform/TString.h"
#include "core/ui/TWindow.h"

struct lua_State;

namespace TS50
{

struct TXSellGame;
struct TXSellPage;

class TXSellWindow : public TWindow
{
public:
    static constexpr int kSlots = 8;
    static constexpr const char* kDefaultConfig = "xsell/xsell.xml";

    static TWindow* Create();
    static TClassId ClassId();

    TXSellWindow();
    ~TXSellWindow() override;

    const char* GetClassName() const override { return "TXSellWindow"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    // Reads "config" and "autoexpand" from the description.
    void Init(TWindowStyle& style) override;

    // Reads the page file and fills the layout ("SetupXSell").
    void SetupXSell();
    // Fills the layout from a page already read.
    void Fill(const TXSellPage& page);
    // Opens the link of number n ("LaunchGameLink"): 0 and 8 the site link, 1..7 a game's;
    // other numbers, and numbers without a link, open nothing.
    void LaunchGameLink(int n);
    // The link that number n opens; empty for none.
    TString GetLink(int n) const;

    const TString& GetConfig() const { return mConfig; }
    bool GetAutoExpand() const { return mAutoExpand; }

    // The window that the Lua functions act on; null when there is none.
    static TXSellWindow* Current();

private:
    // Registers "SetupXSell" and "LaunchGameLink" in the window manager's script.
    static void RegisterLuaFunctions();
    void ShowGame(int n, const TXSellGame& game);
    void HideChild(const TString& name);
    // Moves a child up and left by half its size (the layout gives its centre).
    void CentreChild(const TString& name);

    TString mGameLinks[kSlots - 1];
    // Also the eighth game's link.
    TString mSiteLink;
    TString mConfig = kDefaultConfig;
    bool mAutoExpand = false;
};

} // namespace TS50
