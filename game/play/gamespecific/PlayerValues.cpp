/*
 * Access to the current player's data file through the profile manager, plus counter-text parsing,
 * an int clamp and a sound helper. With no profile manager or no current player, reads give empty
 * text and writes do nothing.
 */
#include "game/play/gamespecific/PlayerValues.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIAudioManager.h"

#include <algorithm>
#include <climits>

namespace TS50
{

kxCDataFile* PlayerData()
{
    kxCUserSettings* player = gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
    return player ? player->GetDataFile() : nullptr;
}

TString GetPlayerValue(const char* key)
{
    kxCDataFile* data = PlayerData();
    return data ? data->GetString(key) : TString();
}

void SetPlayerValue(const char* key, const TString& value)
{
    if (kxCDataFile* data = PlayerData())
        data->SetString(key, value);
}

std::vector<int> ReadCountLines(const TString& text, size_t count)
{
    std::vector<int> counts;
    TString rest = text;
    // Stops after count numbers or when the text runs out. With count 2, a three-line text yields
    // only the first two numbers.
    while (counts.size() < count && rest.IsNotEmpty())
    {
        const TString line = ReadToken("\n", rest);
        counts.push_back(StdStringToInt(line.CStr()));
    }
    return counts;
}

int ClampPoints(int64_t points)
{
    // 3,000,000,000 becomes INT_MAX (2147483647); -3,000,000,000 becomes INT_MIN.
    return int(std::clamp<int64_t>(points, INT_MIN, INT_MAX));
}

void PlayEffectSound(const char* file)
{
    if (gAudioManager)
        gAudioManager->Play(file, false, false, 0);
}

} // namespace TS50
