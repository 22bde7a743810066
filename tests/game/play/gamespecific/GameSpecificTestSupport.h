#pragma once

// What the game's own rules and screens need in a test: the level fixture of the entity tests
// (scratch assets, factories, window manager over a plain scene, a player, recorded sounds)
// with the game's menu factory, and a cursor whose frame the test sets.

#include "tests/game/entities/LevelTestSupport.h"

#include "game/framework/kxCDataFile.h"
#include "game/play/gamespecific/CGameSpecificHOGMenuFactory.h"

#include <string>

namespace gamespecifictest
{

class GameSpecificTest : public leveltest::LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        testing::internal::CaptureStderr();
        mMenus.RegisterMenus();
        testing::internal::GetCapturedStderr();
        TS50::gMenuFactory = &mMenus;
    }
    void TearDown() override
    {
        TS50::gMenuFactory = nullptr;
        LevelTest::TearDown();
    }

    static TS50::kxCUserSettings* Player() { return TS50::gProfileManager->GetCurrentPlayer(); }
    static TS50::kxCDataFile* Data() { return Player()->GetDataFile(); }
    static std::string Value(const char* key) { return Data()->GetString(key).CStr(); }
    static void Store(const char* key, const char* value) { Data()->SetString(key, value); }

    TS50::CGameSpecificHOGMenuFactory mMenus;
};

} // namespace gamespecifictest
