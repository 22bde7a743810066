// The demo level's gear box on the OpenGL device: its two gears come scrambled, each click turns
// one a step, and once both stand home the close-up is complete and the level goes back to the
// hall.
#include "DemoLevelFixture.h"

#include "core/files/TStringTable.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/kxCGUI.h"
#include "game/play/kxCHOGLevelController.h"

using namespace demoleveltest;

namespace
{

class DemoGears : public DemoLevel
{
};

TEST_F(DemoGears, ClickingTheGearsHomeCompletesTheCloseUp)
{
    kxCHOGGameLevel* level = Open();
    kxCEntityManager* manager = level->GetEntityManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(level->GetMovie());
    level->GetMovie()->Stop();
    level->Update(16);

    // The box in the hall opens the gear box.
    Click(300, 300);
    ASSERT_NE(manager->GetCurrentScene(), nullptr);
    ASSERT_EQ(manager->GetCurrentScene()->index, 2) << Log();
    const EntityScene* box = manager->GetCurrentScene();
    // Clicks land on each gear's rim, clear of the hole in its middle.
    const struct
    {
        const char* name;
        TVec2i rim;
    } gears[] = {{"ROT-gear1", {460, 384}}, {"ROT-gear2", {640, 384}}};
    std::vector<kxCRotateComponent*> pieces;
    for (const auto& gear : gears)
    {
        kxIEntity* entity = FindEntity(box, gear.name);
        ASSERT_NE(entity, nullptr) << gear.name;
        kxCRotateComponent* piece = nullptr;
        ASSERT_TRUE(GetComponent(entity, piece));
        // The set-up scrambled it; the level does not link its gears.
        EXPECT_NE(piece->step, 0) << gear.name;
        EXPECT_EQ(piece->linkedPiece, nullptr);
        EXPECT_EQ(piece->steps, 4);
        pieces.push_back(piece);
    }
    auto* controller = dynamic_cast<kxCHOGLevelController*>(manager->GetLevelController());
    ASSERT_NE(controller, nullptr);

    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const int clicks = (4 - pieces[i]->step) % 4;
        for (int click = 0; click < clicks; ++click)
        {
            const int before = pieces[i]->step;
            Click(gears[i].rim.x, gears[i].rim.y);
            ASSERT_EQ(pieces[i]->step, (before + 1) % 4) << gears[i].name << Log();
            level->Update(16);
        }
        EXPECT_TRUE(pieces[i]->IsSolved()) << gears[i].name;
        // The close-up is not done while a gear is still off home.
        if (i + 1 < pieces.size())
        {
            EXPECT_EQ(manager->GetCurrentScene()->index, 2);
        }
    }

    // The completed close-up hands the player back to the hall, whose box no longer leads in.
    for (int frame = 0; frame < 10 && manager->GetCurrentScene()->index != 0; ++frame)
        level->Update(16);
    EXPECT_EQ(manager->GetCurrentScene()->index, 0);
    kxCSubSceneComponent* door = nullptr;
    ASSERT_TRUE(GetComponent(FindEntity(manager->GetCurrentScene(), "SUB2-box"), door));
    EXPECT_FALSE(manager->IsSubSceneActive(door));
}

TEST_F(DemoGears, TheGearBoxSaysWhatToDoOffersSkipAndCanBeLeft)
{
    // The demo's own string table, for the instruction's words.
    TStringTable table;
    ASSERT_TRUE(table.Load("strings.xml"));
    kxCStringTableCV strings(&table);
    struct Installed
    {
        explicit Installed(kxIStringTable* table) { gStringTable = table; }
        ~Installed() { gStringTable = nullptr; }
    } installed(&strings);

    kxCHOGGameLevel* level = Open();
    kxCEntityManager* manager = level->GetEntityManager();
    ASSERT_NE(manager, nullptr);
    level->GetMovie()->Stop();
    level->Update(16);
    auto* skip = dynamic_cast<kxCButton*>(gWindowManager->FindWindow(kxCGUI::kSkipButtonName));
    auto* instruction = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow("singleItem"));
    ASSERT_TRUE(skip && instruction);
    EXPECT_FALSE(skip->IsEnabled()) << "nothing to skip in the hall";

    // In and out again by the back arrow: the puzzle waits.
    Click(300, 300);
    ASSERT_EQ(manager->GetCurrentScene()->index, 2) << Log();
    EXPECT_TRUE(skip->IsEnabled());
    EXPECT_EQ(std::string(instruction->GetTextSprite()->GetText().CStr()),
              "Turn the gears until their teeth meet.");
    Click(512, 590);
    level->Update(16);
    ASSERT_EQ(manager->GetCurrentScene()->index, 0) << Log();
    EXPECT_FALSE(skip->IsEnabled());
    EXPECT_EQ(std::string(instruction->GetTextSprite()->GetText().CStr()), "");

    // Skip solves it: the close-up is done and the hall's box no longer leads in.
    Click(300, 300);
    ASSERT_EQ(manager->GetCurrentScene()->index, 2) << Log();
    ASSERT_TRUE(skip->GetAction());
    skip->GetAction()->Run();
    for (int frame = 0; frame < 10 && manager->GetCurrentScene()->index != 0; ++frame)
        level->Update(16);
    EXPECT_EQ(manager->GetCurrentScene()->index, 0);
    kxCSubSceneComponent* box = nullptr;
    ASSERT_TRUE(GetComponent(FindEntity(manager->GetCurrentScene(), "SUB2-box"), box));
    EXPECT_FALSE(manager->IsSubSceneActive(box));
}

} // namespace
