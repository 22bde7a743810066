/*
 * Reads level-wide values: the act and level name from a level name, the scene picture path, and
 * entries of a level's attribute set for the intro movie, incidental sounds and journal unlock.
 * Numbered keys are read from the base key upward until the first one that stops the search.
 */
#include "game/entities/LevelSettings.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCUserSettings.h"

namespace TS50
{

namespace
{

constexpr int kDefaultIncidentalDelay = 15;

int LastIndexOf(const TString& text, int codePoint)
{
    return text.FindChar(codePoint, TSearchFlags(kSearchBackward));
}

} // namespace

// e.g. "forest-ACT2" gives levelName "forest" and act 2; a name without "-ACT" is act 1.
int SplitActTag(const TString& name, TString& levelName)
{
    const int tag = FindSubstring(name, "-ACT");
    if (tag < 0)
    {
        levelName = name;
        return 1;
    }
    levelName = name.Substring(0, tag);
    return StdStringToInt(name.Substring(tag + 4).CStr());
}

TString ScenePathFor(const TString& levelName)
{
    const int dot = LastIndexOf(levelName, '.');
    // A dot inside a folder name is no extension.
    if (dot < 0 || dot < LastIndexOf(levelName, '/'))
        return levelName + ".psd";
    return levelName.Substring(0, dot) + ".psd";
}

TString ChooseIntroMovie(const kxCAttributeSet& settings, int act)
{
    // Tries movie, movie2, movie3 and so on; an empty entry or one naming a ".swf" ends the search
    // with no movie. A movie with no dash suits every act. Otherwise its tags get a closing "-":
    // for act 3, "intro-ACT1-ACT3" gives "intro", but "intro-ACT31" does not match.
    for (int n = 1;; ++n)
    {
        const TString key = n == 1 ? TString("movie") : TString::Format("movie%d", n);
        const TString value = settings.GetString(key);
        if (value.IsEmpty() || FindSubstring(value, ".swf") >= 0)
            return TString();
        const int dash = FindSubstring(value, "-");
        if (dash < 0)
            return value;
        const TString tags = value.Substring(dash) + "-";
        if (FindSubstring(tags, TString::Format("-ACT%d-", act)) >= 0)
            return value.Substring(0, dash);
    }
}

IncidentalSettings ReadIncidentalSettings(const kxCAttributeSet& settings)
{
    const char* const base = "incidentalSFX";
    IncidentalSettings result;
    // A negative pause would wrap round in the group's unsigned timing: it counts as unset.
    const int minDelay = settings.GetInt(TString::Format("%sminDelay", base), 0);
    const int delayRange = settings.GetInt(TString::Format("%sdelayRange", base), 0);
    result.minDelay = minDelay > 0 ? minDelay : kDefaultIncidentalDelay;
    result.delayRange = delayRange > 0 ? delayRange : kDefaultIncidentalDelay;
    // Files come from incidentalSFX, incidentalSFX2 and so on, stopping at the first empty one, so
    // entries after a gap are never read.
    for (int n = 1;; ++n)
    {
        const TString key = n == 1 ? TString(base) : TString::Format("%s%d", base, n);
        const TString file = settings.GetString(key);
        if (file.IsEmpty())
            break;
        result.files.push_back(file);
    }
    return result;
}

bool UnlockJournalPage(kxCUserSettings& player, const kxCAttributeSet& settings)
{
    // The page only ever rises: a setting at or below the player's last page changes nothing and
    // gives false, as does an absent one read as 0 unless the last page is below 0.
    const int page = settings.GetInt("journalPageUnlock", 0);
    if (page <= player.GetJournalLastPage())
        return false;
    player.SetJournalLastPage(page);
    return true;
}

} // namespace TS50
