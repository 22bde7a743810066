// One high-score row from the three texts the global data file holds for it (score, name,
// player id hash): a row taken is one the game could have written.

#include "FuzzInput.h"
#include "game/play/kxCHOGHighScoresMenu.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzBytes input(data, size);
    const std::string score = input.Text();
    const std::string name = input.Text();
    const std::string hash = input.Text();
    HighScoreRow row;
    if (!kxCHOGHighScoresMenu::ParseRow(score.c_str(), name.c_str(), hash.c_str(), &row))
        return 0;
    if (row.score < 0 || row.playerIdHash < -1 || row.playerIdHash > 0xFFFF ||
        std::strlen(row.name.CStr()) > size_t(kxCHOGHighScoresMenu::kMaxNameBytes))
        std::abort();
    return 0;
}
