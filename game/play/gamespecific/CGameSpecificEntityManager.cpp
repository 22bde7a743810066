/*
 * Adds a saturating level clock to the framework entity manager: Update advances it and writes the
 * seconds left to player data, Save puts it before the framework's text, and Load reads it back
 * before handing the rest on.
 */
#include "game/play/gamespecific/CGameSpecificEntityManager.h"

#include "game/entities/SaveLines.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/kxCDataFile.h"
#include "game/play/gamespecific/PlayerValues.h"

#include "core/platform/Log.h"

#include <climits>

namespace TS50
{

CGameSpecificEntityManager::CGameSpecificEntityManager(TString levelName, kxIHUD* hud,
                                                       kxCAttributeSet* levelSettings,
                                                       kxICursorManager* cursorManager, int act)
    : kxCEntityManager(levelName, hud, levelSettings, cursorManager, act)
{
}

int CGameSpecificEntityManager::SecondsLeft(int limitMs, int elapsedMs)
{
    // Example: limit 300000 with elapsed 299500 gives 0, and elapsed 1000 gives 299; at or past
    // the limit the answer is 0.
    return elapsedMs < limitMs ? (limitMs - elapsedMs) / 1000 : 0;
}

void CGameSpecificEntityManager::Update(int ms)
{
    kxCEntityManager::Update(ms);
    // The clock stops counting at the limit rather than wrapping after weeks of play.
    if (ms > 0)
        mElapsedMs = ms > INT_MAX - mElapsedMs ? INT_MAX : mElapsedMs + ms;
    if (kxCDataFile* data = PlayerData())
        data->SetInt("time", SecondsLeft(mTimeLimitMs, mElapsedMs));
}

void CGameSpecificEntityManager::Save(TString& text)
{
    text += TString::Format("%u\n", static_cast<unsigned>(mElapsedMs));
    kxCEntityManager::Save(text);
}

bool CGameSpecificEntityManager::Load(TString& text)
{
    // Empty text skips the clock line and goes straight to the framework.
    if (text.IsEmpty())
        return kxCEntityManager::Load(text);
    const TString line = ReadToken("\n", text);
    unsigned elapsed = 0;
    if (!ParseUnsigned(std::string_view(line.CStr(), static_cast<size_t>(line.ByteLength())),
                       elapsed))
    {
        DebugLog("Level save text: the elapsed time line is missing or not a number; the level "
                 "starts afresh\n");
        // The rest of the text is discarded along with the clock.
        text = TString();
        mElapsedMs = 0;
        return false;
    }
    mElapsedMs = elapsed > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(elapsed);
    if (kxCEntityManager::Load(text))
        return true;
    // A failed framework load also clears the clock read above.
    mElapsedMs = 0;
    return false;
}

} // namespace TS50
