/*
 * Keeps the high-score table in process-wide state, loaded once from the profile manager's global
 * file and written back after each change. LoadScores writes default rows when row 0's score is
 * empty, and otherwise reads and checks every row. SubmitScore puts the current player's score
 * into that player's own row or the bottom row and moves it up. SetUp shows the table in the
 * menu's name and score boxes, and UnloadScores clears the table so the next LoadScores reads the
 * file again.
 */
#include "game/play/kxCHOGHighScoresMenu.h"

#include "core/platform/Log.h"
#include "core/platform/TFormatState.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/play/MenuControls.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace TS50
{

namespace
{

// Shared by every menu instance and every static call; gLoaded records whether the file has been
// read into it yet.
kxCHOGHighScoresMenu::Table gTable;
bool gLoaded = false;

constexpr int32_t kDefaultScores[kxCHOGHighScoresMenu::kRows] = {2500, 2000, 1750, 1500, 1250,
                                                                 1000, 800,  600,  400,  350};
constexpr const char* kDefaultNames[kxCHOGHighScoresMenu::kRows] = {
    "Agnes", "Bertram", "Clara", "Dorian", "Edith", "Felix", "Greta", "Hugo", "Ida", "Jonas"};

// A decimal integer as the data file writes one: an optional minus sign and up to ten digits,
// nothing else, within [low, high].
bool ParseStoredInt(const TString& text, int64_t low, int64_t high, int32_t* value)
{
    const char* bytes = text.CStr();
    const size_t length = std::strlen(bytes);
    // Only a leading "-" counts as a sign: "-" alone and an empty string fail, and the ten-digit
    // limit keeps the value inside int64_t before the range check.
    const size_t start = length > 0 && bytes[0] == '-' ? 1 : 0;
    if (length == start || length - start > 10)
        return false;
    int64_t number = 0;
    for (size_t i = start; i < length; ++i)
    {
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
        number = number * 10 + (bytes[i] - '0');
    }
    if (start == 1)
        number = -number;
    // A hash of "-1" passes its range of [-1, 0xFFFF]; "65536" and "+5" do not.
    if (number < low || number > high)
        return false;
    *value = static_cast<int32_t>(number);
    return true;
}

bool IsPlainName(const TString& name)
{
    const char* bytes = name.CStr();
    const size_t length = std::strlen(bytes);
    // Names longer than kMaxNameBytes, or holding bytes below 0x20 such as tab or newline, are
    // refused.
    if (length > size_t(kxCHOGHighScoresMenu::kMaxNameBytes))
        return false;
    return std::none_of(bytes, bytes + length,
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

kxCDataFile* GlobalFile()
{
    return gProfileManager ? gProfileManager->GetGlobalFile() : nullptr;
}

} // namespace

TString kxCHOGHighScoresMenu::FormatKey(const char* format, int row)
{
    TString key;
    // The row is formatted as unsigned into the key, so row 3 with "highScore%d" gives
    // "highScore3".
    AssignFormatted<unsigned>(key, format, static_cast<unsigned>(row));
    return key;
}

bool kxCHOGHighScoresMenu::ParseRow(const TString& score, const TString& name, const TString& hash,
                                    HighScoreRow* row)
{
    HighScoreRow parsed;
    parsed.name = name;
    // The row is written only when all three fields pass; on failure *row is left as it was.
    if (!ParseStoredInt(score, 0, INT32_MAX, &parsed.score) ||
        !ParseStoredInt(hash, -1, 0xFFFF, &parsed.playerIdHash) || !IsPlainName(name))
        return false;
    *row = parsed;
    return true;
}

const kxCHOGHighScoresMenu::Table& kxCHOGHighScoresMenu::GetTable()
{
    return gTable;
}

void kxCHOGHighScoresMenu::UnloadScores()
{
    gTable = Table();
    gLoaded = false;
}

void kxCHOGHighScoresMenu::LoadScores()
{
    kxCDataFile* globals = GlobalFile();
    if (gLoaded || !globals)
        return;
    // Set before reading, so a second call returns at once, even when rows were dropped.
    gLoaded = true;
    // An empty first score means no table was ever written, so the defaults are set up and written
    // out.
    if (globals->GetString(FormatKey("highScore%d", 0)).IsEmpty())
        SetDefaultScores();
    else
        ReadScores();
}

void kxCHOGHighScoresMenu::ReadScores()
{
    kxCDataFile* globals = GlobalFile();
    if (!globals)
        return;
    for (int i = 0; i < kRows; ++i)
    {
        const TString score = globals->GetString(FormatKey("highScore%d", i));
        const TString name = gProfileManager->GetGlobalValue(FormatKey("highName%d", i));
        const TString hash = globals->GetString(FormatKey("highHash%d", i));
        // A row that fails any check is reset to a default-constructed row.
        if (!ParseRow(score, name, hash, &gTable[i]))
        {
            DebugLog(TString::Format("High-score row %d is not the game's own: dropped", i));
            gTable[i] = HighScoreRow();
        }
    }
    // Dropped rows sink below the rest; an untouched table keeps its order.
    std::stable_sort(gTable.begin(), gTable.end(),
                     [](const HighScoreRow& a, const HighScoreRow& b)
                     { return a.score > b.score; });
}

void kxCHOGHighScoresMenu::SetDefaultScores()
{
    for (int i = 0; i < kRows; ++i)
        gTable[i] = HighScoreRow{i + 1, kDefaultNames[i], kDefaultScores[i]};
    WriteScores();
}

void kxCHOGHighScoresMenu::WriteScores()
{
    kxCDataFile* globals = GlobalFile();
    if (!globals)
        return;
    for (int i = 0; i < kRows; ++i)
    {
        globals->SetInt(FormatKey("highScore%d", i), gTable[i].score);
        globals->SetString(FormatKey("highName%d", i), gTable[i].name);
        globals->SetInt(FormatKey("highHash%d", i), gTable[i].playerIdHash);
    }
}

void kxCHOGHighScoresMenu::BubbleUp()
{
    // One pass from the bottom carries a raised row as far up as it belongs, because each swap
    // leaves it at k, where the next compare checks it again: 1900 written into the last default
    // row moves past 350's neighbours 400 to 1750 and stops below 2000, at row 2.
    for (int k = kRows - 2; k >= 0; --k)
        if (gTable[k].score < gTable[k + 1].score)
            std::swap(gTable[k], gTable[k + 1]);
}

bool kxCHOGHighScoresMenu::SubmitScore()
{
    LoadScores();
    kxCDataFile* globals = GlobalFile();
    if (!globals)
        return false;
    // A negative slot means no profile was chosen, and nothing is submitted.
    const int slot = globals->GetInt("lastProfile");
    if (slot < 0)
        return false;
    kxCUserSettings* player = gProfileManager->GetCurrentPlayer();
    const TString scoreText = player->GetScore();
    // An empty score counts as 0.
    const int score = scoreText.IsEmpty() ? 0 : StdStringToInt(scoreText.CStr());
    const int32_t hash = player->GetPlayerIdHash();

    auto row = std::find_if(gTable.begin(), gTable.end(),
                            [&](const HighScoreRow& entry) { return entry.playerIdHash == hash; });
    if (row == gTable.end())
    {
        // A player without a row enters only by beating the bottom score, whose row that player
        // then takes.
        if (score <= gTable[kRows - 1].score)
            return false;
        row = gTable.end() - 1;
    }
    else if (score <= row->score)
    {
        // The player's best stays: a later, lower game would otherwise push the row down out
        // of order.
        return false;
    }
    *row = HighScoreRow{hash, gProfileManager->GetProfileName(slot), score};
    // The row now holds the player's hash, the slot's profile name and the new score, and it is
    // moved up to its place before the table is written.
    BubbleUp();
    WriteScores();
    return true;
}

void kxCHOGHighScoresMenu::SetUp()
{
    LoadScores();
    BindAction(this, "HighScoresCloseButton", &mCloseAction);
    for (int i = 0; i < kRows; ++i)
    {
        if (auto* name = FindControl<kxCTextBox>(this, FormatKey("HighScoresName%d", i)))
            name->SetText(gTable[i].name);
        if (auto* score = FindControl<kxCTextBox>(this, FormatKey("HighScoresScore%d", i)))
            score->SetText(TString::Format("%d", gTable[i].score));
    }
    // The system cursor is shown while the table is up.
    if (gGame)
        gGame->SetSystemCursor(true);
}

void kxCHOGHighScoresMenu::fncHighScoresCloseAction::Run()
{
    CloseWindowNamed(kWindowName);
}

} // namespace TS50
