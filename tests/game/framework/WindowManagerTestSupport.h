// A window manager over an empty scene in a scratch asset folder, with a stand-in screen fade
// window and a menu factory that knows it.
#pragma once

#include "tests/support/game/FrameworkSingletons.h"

#include "tests/game/framework/FrameworkTestSupport.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIHOGMenu.h"
#include "game/framework/gui/kxIMenuFactory.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxIScene.h"

#include <memory>
#include <optional>
#include <string>

namespace frameworktest
{

// "FadeStandIn" in a layout: a menu whose fade the test sets by hand.
class FadeStandIn : public TS50::kxIHOGMenu, public TS50::kxIScreenFade
{
public:
    static constexpr const char* kTypeName = "FadeStandIn";

    void SetUp() override { ++setUpRuns; }
    unsigned GetTypeId() override { return TS50::HashString(kTypeName); }
    std::string GetTypeName() override { return kTypeName; }
    bool IsFading() const override { return fading; }
    int GetFadeValue() const override { return value; }
    int GetFadeTarget() const override { return target; }
    void StartFade(int to) override { target = to; }
    void SetOpaque() override { value = target = kCovered; }
    void ShowSavingMessage(int) override {}
    void RemoveInputBlocker() override {}

    bool fading = false;
    int value = kClear;
    int target = kClear;
    int setUpRuns = 0;
};

class StandInMenuFactory : public TS50::kxIMenuFactory
{
public:
    bool FindCreator(unsigned typeId) override
    {
        return typeId == TS50::HashString(FadeStandIn::kTypeName);
    }
    TS50::kxIHOGMenu* CreateMenu(unsigned typeId) override
    {
        return FindCreator(typeId) ? new FadeStandIn() : nullptr;
    }
};

class WindowManagerTest : public gametest::GameFolderTest
{
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        mSingletons.emplace();
        TS50::gMenuFactory = &mMenus;
        mSingletons->MakeWindowManager();
    }
    void TearDown() override
    {
        TS50::gMenuFactory = nullptr;
        mSingletons.reset();
        GameFolderTest::TearDown();
    }

    // Writes the layout under assets/ and loads it on the root window.
    TS50::kxCWindow* Load(const std::string& text, bool modal = true,
                          const std::string& path = "gui/layouts/test.txt")
    {
        Write("assets/" + path, text);
        Index();
        return TS50::gWindowManager->LoadLayout(path.c_str(), modal, TS50::gRootWindow);
    }
    // A stand-in fade window named "ScreenFadeWindow", attached, not modal and left out of
    // the layer search as the game's is.
    FadeStandIn* LoadFade()
    {
        auto* fade = static_cast<FadeStandIn*>(
            Load("FadeStandIn { name = ScreenFadeWindow }", false, "gui/layouts/fade.txt"));
        fade->SetExcluded(true);
        TS50::gWindowManager->AttachPending();
        return fade;
    }

    std::optional<gametest::FrameworkSingletons> mSingletons;
    StandInMenuFactory mMenus;
};

} // namespace frameworktest
