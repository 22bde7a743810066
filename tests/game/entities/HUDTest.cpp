// The level's HUD over an empty scene: the layout under the root window, the find list told the
// level's base name, and the panels that take the pointer.
#include "tests/game/framework/WindowManagerTestSupport.h"

#include "game/entities/kxIHUD.h"
#include "game/entities/kxILevelWindowServices.h"
#include "game/play/kxCGUI.h"
#include "game/play/kxCHOGListPanel.h"
#include "game/play/kxCLevelWindowServices.h"

#include <memory>

using namespace TS50;

namespace
{

TEST(HUD, TheFindListKeepsTheLevelsBaseName)
{
    const struct
    {
        const char* levelName;
        const char* base;
    } cases[] = {
        {"levels/attic.txt", "attic"},
        {"levels/demo/demo.txt", "demo"},
        // Without a dot the last character goes, as the string table's labels expect.
        {"attic", "atti"},
        {"levels/attic", "atti"},
        {"attic.txt", "attic"},
    };
    for (const auto& c : cases)
    {
        kxCHOGListPanel list;
        list.SetLevelName(c.levelName);
        EXPECT_STREQ(list.GetLevelBaseName().CStr(), c.base) << c.levelName;
    }
}

class HUDLayout : public frameworktest::WindowManagerTest
{
protected:
    void SetUp() override
    {
        WindowManagerTest::SetUp();
        InstallLevelWindowServices();
    }
    void TearDown() override
    {
        SetLevelWindowServices(nullptr);
        WindowManagerTest::TearDown();
    }
};

TEST_F(HUDLayout, TheHUDLoadsItsLayoutAndGoesWithTheLevel)
{
    Write("assets/gui/layouts/game/hud.txt",
          "Panel\n{\n name = HOGGUIWindow\n Panel\n {\n  name = HOGGUIListPanel\n }\n}\n");
    Index();
    std::unique_ptr<kxIHUD> hud(GetLevelWindowServices()->CreateHUD("gui/layouts/game/hud.txt",
                                                                    nullptr, "levels/attic.txt"));
    ASSERT_NE(hud, nullptr);
    gWindowManager->AttachPending();
    EXPECT_NE(gWindowManager->FindWindow("HOGGUIWindow"), nullptr);
    auto* gui = static_cast<kxCGUI*>(hud.get());
    EXPECT_EQ(hud->GetListPanel(), &gui->GetList());
    EXPECT_STREQ(gui->GetList().GetLevelBaseName().CStr(), "attic");
    // Panels without pictures take no clicks.
    EXPECT_FALSE(hud->HitTest(TVec2i(512, 700)));
    hud.reset();
    EXPECT_EQ(gWindowManager->FindWindow("HOGGUIWindow"), nullptr);

    // A layout that is missing gives a HUD without windows whose list still counts.
    hud.reset(GetLevelWindowServices()->CreateHUD("gui/layouts/none.txt", nullptr, "a.txt"));
    hud->GetListPanel()->AddItem("key");
    EXPECT_EQ(static_cast<kxCGUI*>(hud.get())->GetList().GetEntries().size(), 1u);
    EXPECT_FALSE(hud->HitTest(TVec2i(0, 0)));
}

} // namespace
