// The player's counters and score as this game reads them back from the player's data file:
// the round's counter lines, the seconds left, the hints used and the stored score, turned into
// the level result's points and added to the score. No count read from a file overflows.

#include "FuzzInput.h"
#include "game/framework/TextHelpers.h"
#include "game/play/gamespecific/CWellDoneScreen.h"
#include "game/play/gamespecific/PlayerValues.h"

#include <cstdint>
#include <cstdlib>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzBytes input(data, size);
    const size_t wanted = input.Byte() % 16;
    const std::string counts = input.Text();
    const std::string time = input.Text();
    const std::string hints = input.Text();
    const std::string score = input.Text();

    const std::vector<int> read = ReadCountLines(TString(counts.c_str()), wanted);
    if (read.size() > wanted)
        std::abort();
    const std::vector<int> round = ReadCountLines(TString(counts.c_str()), 8);
    int values[CWellDoneScreen::kValueCount] = {};
    values[CWellDoneScreen::kItemPoints] = CWellDoneScreen::ItemPointsFor(round);
    values[CWellDoneScreen::kBonus] = CWellDoneScreen::BonusPointsFor(round);
    values[CWellDoneScreen::kTimeBonus] =
        CWellDoneScreen::TimeBonusFor(StdStringToInt(time.c_str()));
    values[CWellDoneScreen::kHintBonus] =
        CWellDoneScreen::HintBonusFor(StdStringToInt(hints.c_str()));
    values[CWellDoneScreen::kTotal] = CWellDoneScreen::TotalFor(
        values[CWellDoneScreen::kItemPoints], values[CWellDoneScreen::kBonus],
        values[CWellDoneScreen::kTimeBonus], values[CWellDoneScreen::kHintBonus]);
    CWellDoneScreen::ScoreWith(StdStringToInt(score.c_str()), values[CWellDoneScreen::kTotal]);
    return 0;
}
