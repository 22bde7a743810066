#pragma once

// What a level's name and its settings file say about how the level starts: the act it is
// played in, where its scene lies, which intro movie plays, which incidental sounds it has and
// which journal page reaching it unlocks. The level window acts on these answers.

#include "core/platform/TString.h"

#include <vector>

namespace TS50
{

class kxCAttributeSet;
class kxCUserSettings;

// A level opened for a later act carries "-ACT" and the act after its name
// ("levels/garden.txt-ACT2"). Returns the act (1 without the tag) and puts the name before the
// tag into levelName.
int SplitActTag(const TString& name, TString& levelName);

// The layered scene file beside the settings file: the level name with its extension replaced
// by ".psd" (appended when the file name has none).
TString ScenePathFor(const TString& levelName);

// The intro movie of a fresh level in this act, empty when none: "movie", "movie2", ... are
// tried in order until one is empty or names a ".swf". A value without "-" plays in every act;
// "intro.ogv-ACT1-ACT3" plays only in the acts it lists, and is returned without its act list.
TString ChooseIntroMovie(const kxCAttributeSet& settings, int act);

struct IncidentalSettings
{
    // Seconds; a setting that is missing, 0 or negative counts as 15.
    int minDelay = 15;
    int delayRange = 15;
    // "incidentalSFX", "incidentalSFX2", ... up to the first empty one.
    std::vector<TString> files;
};
IncidentalSettings ReadIncidentalSettings(const kxCAttributeSet& settings);

// Raises the player's last journal page to the level's "journalPageUnlock" when that is
// higher, into the player's data file too; true when it changed.
bool UnlockJournalPage(kxCUserSettings& player, const kxCAttributeSet& settings);

} // namespace TS50
