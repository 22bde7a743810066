/*
 * Implements the cross-sell window. The constructor makes the newest window the target of the two
 * Lua functions, which reach it through a file-level pointer. SetupXSell reads the page named by
 * "config", and Fill writes it into child windows found by name: game texts and links, centre
 * texts, hidden empty slots, then shifted buttons and logos. LaunchGameLink maps a slot number to
 * a stored link and hands it to the platform.
 */
#include "core/services/TXSellWindow.h"

#include "core/platform/Log.h"
#include "core/platform/TPlatform.h"
#include "core/script/LuaBinding.h"
#include "core/script/TWindowStyle.h"
#include "core/services/TXSellPage.h"
#include "core/ui/TText.h"
#include "core/ui/TWindowManager.h"
#include "core/ui/TWindowScript.h"

#include <cmath>
#include <utility>

namespace TS50
{

namespace
{

// Set by each constructor, so the last window made wins; only that same window's destructor clears
// it.
TXSellWindow* gCurrent = nullptr;

void SetupCurrent()
{
    if (TXSellWindow* window = TXSellWindow::Current())
        window->SetupXSell();
}

// The range check runs before the int conversion, which is undefined for doubles outside int's
// range.
void LaunchCurrent(double n)
{
    TXSellWindow* window = TXSellWindow::Current();
    // Truncated toward zero; a number no slot has (NaN too) opens nothing.
    if (window && std::isfinite(n) && n > -1.0 && n < double(TXSellWindow::kSlots + 1))
        window->LaunchGameLink(int(n));
}

} // namespace

TWindow* TXSellWindow::Create()
{
    return new TXSellWindow();
}

TClassId TXSellWindow::ClassId()
{
    // The address of Create serves as a unique class identifier for IsKindOf to compare against.
    return reinterpret_cast<TClassId>(&TXSellWindow::Create);
}

TXSellWindow* TXSellWindow::Current()
{
    return gCurrent;
}

TXSellWindow::TXSellWindow()
{
    gCurrent = this;
    RegisterLuaFunctions();
}

TXSellWindow::~TXSellWindow()
{
    if (gCurrent == this)
        gCurrent = nullptr;
}

void TXSellWindow::RegisterLuaFunctions()
{
    TWindowManager* manager = TWindowManager::Instance();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    lua_State* L = script ? script->GetLuaState() : nullptr;
    // Without a window manager or script there is nowhere to register; the window still works when
    // called from C++.
    if (!L)
        return;
    SetLuaFunction(L, "SetupXSell", &SetupCurrent);
    SetLuaFunction(L, "LaunchGameLink", &LaunchCurrent);
}

void TXSellWindow::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    mConfig = style.GetString("config", kDefaultConfig);
    mAutoExpand = style.GetBool("autoexpand", false);
}

void TXSellWindow::SetupXSell()
{
    TXSellPage page;
    // The result is ignored: a failed read leaves no games and hasRoot false, so Fill hides every
    // slot but keeps "gamesite".
    ReadXSellPage(mConfig, page);
    Fill(page);
}

void TXSellWindow::Fill(const TXSellPage& page)
{
    const int count = int(page.games.size());
    for (int n = 1; n <= count; ++n)
        ShowGame(n, page.games[size_t(n - 1)]);
    // This runs after the games, so a page's site link replaces the eighth game's link that
    // ShowGame put in mSiteLink.
    if (page.hasSiteLink)
        mSiteLink = page.siteLink;
    else if (page.hasRoot)
        HideChild("gamesite");
    if (page.hasCenterText)
    {
        for (const auto& [name, text] : {std::pair{"centertext1", page.centerText1},
                                         std::pair{"centertext2", page.centerText2}})
        {
            TWindow* child = FindChild(name, -1);
            if (child && child->IsKindOf(TText::ClassId()))
                static_cast<TText*>(child)->SetText(text);
        }
    }
    // Slots past the game count, e.g. 5..8 for four games, lose their description and button.
    for (int n = count + 1; n <= kSlots; ++n)
    {
        HideChild(TString::Format("descrip%d", n));
        HideChild(TString::Format("xsellbutton%d", n));
    }
    for (int n = 1; n < kSlots; ++n)
        CentreChild(TString::Format("xsellbutton%d", n));
    for (const char* name : {"sitelogo", "corvanticlogo", "gamesite"})
        CentreChild(name);
}

void TXSellWindow::ShowGame(int n, const TXSellGame& game)
{
    TWindow* child = FindChild(TString::Format("descrip%d", n), -1);
    if (child && child->IsKindOf(TText::ClassId()))
    {
        TString text = game.description;
        if (game.linkText.IsNotEmpty())
            text +=
                TString::Format(" <u><font color=\"%s\"><a id='xsellbutton%d'>%s</a></font></u>",
                                game.color.CStr(), n, game.linkText.CStr());
        static_cast<TText*>(child)->SetText(text);
    }
    if (n < kSlots)
        mGameLinks[n - 1] = game.link;
    else
        mSiteLink = game.link;
}

void TXSellWindow::HideChild(const TString& name)
{
    if (TWindow* child = FindChild(name, -1))
        child->SetFlags(child->GetFlags() & ~kWindowVisible);
}

void TXSellWindow::CentreChild(const TString& name)
{
    TWindow* child = FindChild(name, -1);
    if (!child)
        return;
    TRect rect;
    if (mAutoExpand && child->GetParent())
        rect = child->GetRect();
    else
        child->GetScreenRect(rect);
    // For example, left 100 and right 160 give width 60, so the child moves to 70 and the layout's
    // point becomes its centre. A second call shifts it again.
    child->SetPosition(rect.left - (rect.right - rect.left) / 2,
                       rect.top - (rect.bottom - rect.top) / 2);
}

TString TXSellWindow::GetLink(int n) const
{
    // Both 0 and 8 give the site link; numbers below 0 or above 8 give an empty link.
    if (n == 0 || n == kSlots)
        return mSiteLink;
    if (n > 0 && n < kSlots)
        return mGameLinks[n - 1];
    return TString();
}

void TXSellWindow::LaunchGameLink(int n)
{
    const TString link = GetLink(n);
    if (link.IsEmpty())
    {
        DebugLog(TString::Format("LaunchGameLink(%d): no link to open", n));
        return;
    }
    if (TPlatform* platform = TPlatform::Instance())
        platform->OpenUrl(link);
}

} // namespace TS50
