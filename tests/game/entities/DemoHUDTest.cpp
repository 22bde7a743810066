// The demo level's HUD from the generated content: the HUD layout's rows list the items of the
// scene the level opens on, and an item clicked in the scene is struck off its row.
#include "DemoLevelFixture.h"

#include "game/entities/RandomSelection.h"
#include "game/entities/kxIHUD.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxISprite.h"
#include "game/framework/kxITextSprite.h"
#include "game/play/kxCGUI.h"
#include "game/play/kxCHOGGUI.h"

#include <algorithm>
#include <string>

using namespace TS50;
using namespace demoleveltest;

namespace
{

std::string RowText(int n)
{
    auto* row = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow(TString::Format("item%d", n)));
    return row && row->GetTextSprite() ? row->GetTextSprite()->GetText().CStr() : "<none>";
}

TEST_F(DemoLevel, TheHUDShowsTheFindListOfTheScene)
{
    kxCHOGGameLevel* level = Open();
    auto* hud = dynamic_cast<kxCGUI*>(level->GetHUD());
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(dynamic_cast<kxCHOGGUI*>(hud->GetWindow()), nullptr);
    EXPECT_EQ(gFindListRowCount, 6);
    EXPECT_EQ(kxCHOGInventoryPanel::sSlotPositions.size(), 6u);

    const kxCHOGListPanel& list = hud->GetList();
    ASSERT_GT(list.GetEntryCount(), 1) << Log();
    for (int k = 1; k <= std::min(list.GetEntryCount(), 6); ++k)
    {
        const auto& entry = *list.GetEntries()[k - 1];
        const std::string expected = entry.remaining > 1 ? std::string(entry.name.CStr()) + "(" +
                                                               std::to_string(entry.remaining) + ")"
                                                         : entry.name.CStr();
        EXPECT_EQ(RowText(k), expected) << k;
    }
    // Without the string table here the display name is made from the item's name.
    const auto* lampEntry = list.Find("lamp");
    ASSERT_NE(lampEntry, nullptr);
    ASSERT_TRUE(lampEntry->strike);
    EXPECT_FALSE(lampEntry->strike->IsInScene());

    level->GetMovie()->Stop();
    level->Update(16);
    kxIEntity* lamp = FindEntity(level->GetEntityManager()->GetCurrentScene(), "REQ-lamp");
    ASSERT_NE(lamp, nullptr);
    Click(180, 430);
    EXPECT_EQ(lampEntry->remaining, 0);
    EXPECT_TRUE(lampEntry->strike->IsInScene());
}

} // namespace
