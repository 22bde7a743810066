#pragma once

// The high-score menu ("HighScoresWindow") and the table behind it: the ten best scores of all
// players of the machine, row 0 the best, kept in the global data file under "highScore%d",
// "highName%d" and "highHash%d". A player holds at most one row, recognised by their 16-bit
// player id hash, and it only ever improves: a game that ends lower leaves the row as it was.
//
// The values come back from a file the player can edit, so each row is checked as it is read:
// a row whose score, name or hash could not have been written by the game is dropped (logged)
// and the table is put back in order.

#include "core/platform/TString.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

#include <array>
#include <cstdint>

namespace TS50
{

struct HighScoreRow
{
    // -1 for an empty row, which no player's 16-bit hash matches.
    int32_t playerIdHash = -1;
    TString name;
    int32_t score = 0;
};

class kxCHOGHighScoresMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGHighScoresMenu)

public:
    static constexpr const char* kWindowName = "HighScoresWindow";
    static constexpr const char* kLayout = "gui/layouts/menus/highScores.txt";
    static constexpr int kRows = 10;
    // Longer names than a profile can hold are not the game's.
    static constexpr int kMaxNameBytes = 64;
    using Table = std::array<HighScoreRow, kRows>;

    class fncHighScoresCloseAction : public fncButtonAction
    {
    public:
        void Run() override;
    };

    void SetUp() override;

    // Enters the current player's score; true when the table changed.
    static bool SubmitScore();
    // Reads the table from the global data file once (the defaults on a fresh machine).
    static void LoadScores();
    static void ReadScores();
    static void SetDefaultScores();
    static void WriteScores();
    // One upward pass: a row whose score rose moves up to its place.
    static void BubbleUp();
    static TString FormatKey(const char* format, int row);
    // A row from its three stored texts; false when one of them is not what the game writes.
    static bool ParseRow(const TString& score, const TString& name, const TString& hash,
                         HighScoreRow* row);

    static const Table& GetTable();
    // Forgets the loaded table, so the next use reads the global data file again (a new
    // profile manager, a test).
    static void UnloadScores();

private:
    fncHighScoresCloseAction mCloseAction;
};

} // namespace TS50
