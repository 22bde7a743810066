#pragma once

// The process-wide settings store: named text settings read and written by every subsystem.
// Numbers are decimal text, flags integers (non-zero = on). All writes happen on the main
// thread; other threads read only keys written during start-up, so the store has no lock.

#include "core/platform/TString.h"

#include <string>

namespace TS50
{

extern TStringMap gSettings;

// The stored value, or the default when the key is absent; never inserts.
TString GetSetting(const TString& key, const TString& defaultValue);
// The value read as an integer is not 0 ("1", "2", "-1" are on; "", "0", "true" are off).
bool GetSettingBool(const TString& key);
// Stores the value, recomputes "cheatmode" when one of its inputs changed, then hands the pair
// to the platform object while it is attached (EngineServices().platform.settingChanged).
void SetSetting(const TString& key, const TString& value);

// Reads a settings file named by its virtual name ("::assets/settings.xml") into bytes; false
// when it is missing. Until the file layer registers its reader, the name is taken as the
// "assets" folder beside the program and read straight from disk.
using TSettingsFileReader = bool (*)(const TString& virtualName, std::string* contents);
void SetSettingsFileReader(TSettingsFileReader reader);

// Start-up: registers the main thread's index, records the program paths, moves the current
// folder to the program folder, and loads "::assets/settings.xml" into the store (each child
// element of the root: its name and its first text). A missing or broken file changes nothing.
void LoadSettingsFile();
// "exepath", "programdir" (with its trailing "/") and "startupdir"; changes the current folder to
// the program folder.
void InitProgramPaths();
// Applies the "options=" pairs of a command line: key=value, separated by "&"; a value without a
// following "&" ends at the first blank.
void ApplyCommandLineOptions(const TString& commandLine);
// Recomputes "cheatmode" from "cheatcode", "encryptionkey" and "computerid".
void UpdateCheatMode();

} // namespace TS50
