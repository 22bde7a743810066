/*
 * Keeps the process-wide text settings in gSettings and fills them at start-up: program paths
 * first, then the child elements of the settings file's root, then any "options=" pairs of a
 * command line. Every write goes through SetSetting, which stores the value, recomputes
 * "cheatmode" when the cheat code, encryption key or computer id changes, and notifies the
 * platform object. The file is fetched through a swappable reader whose default resolves
 * "::assets/" names against "programdir", so InitProgramPaths has to run first, as
 * LoadSettingsFile does.
 */
#include "core/platform/Settings.h"

#include "core/platform/EngineServices.h"
#include "core/platform/Log.h"
#include "core/platform/SettingKeys.h"
#include "core/platform/TStringCipher.h"
#include "core/platform/ThreadIndex.h"
#include "core/platform/XmlText.h"

#include <climits>
#include <cstdio>
#include <string>
#include <tinyxml.h>
#include <unistd.h>
#include <utility>

namespace TS50
{

TStringMap gSettings;

namespace
{

// A settings file is a short list of keys; anything far larger is not one.
constexpr long kMaxSettingsFileBytes = 16 * 1024 * 1024;

// The size comes from seeking to the end. A failed ftell (-1), a size past kMaxSettingsFileBytes
// or a short read gives false. A zero-byte file succeeds with empty contents.
bool ReadDiskFile(const std::string& path, std::string* contents)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        long size = std::ftell(file);
        if (size >= 0 && size <= kMaxSettingsFileBytes && std::fseek(file, 0, SEEK_SET) == 0)
        {
            contents->resize(static_cast<size_t>(size));
            ok = std::fread(contents->data(), 1, contents->size(), file) == contents->size();
        }
    }
    std::fclose(file);
    return ok;
}

// Stands in for the file layer until it registers: "::assets/" is the "assets" folder beside
// the program.
bool ReadSettingsFromProgramFolder(const TString& virtualName, std::string* contents)
{
    std::string name = virtualName.CStr();
    const std::string prefix = "::assets/";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    // With "programdir" = "/opt/game/", "::assets/settings.xml" becomes
    // "/opt/game/assets/settings.xml"; while "programdir" is unset, the path is relative to the
    // current folder.
    std::string path = GetSetting(kSettingProgramDir, "").CStr();
    path += "assets/";
    path += name.substr(prefix.size());
    return ReadDiskFile(path, contents);
}

TSettingsFileReader gSettingsFileReader = ReadSettingsFromProgramFolder;

// Reads a key the way the debug mode does: an absent key is inserted with an empty value.
TString ReadOrInsert(const char* key)
{
    auto [entry, inserted] = gSettings.try_emplace(TString(key), TString());
    (void)inserted;
    return entry->second;
}

// Non-text nodes before the first text child are skipped; an element with no text child, such as
// <a/>, gives the empty string.
std::string ElementText(const TiXmlElement* element)
{
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
    {
        if (const TiXmlText* text = child->ToText())
            return text->Value();
    }
    return std::string();
}

} // namespace

TString GetSetting(const TString& key, const TString& defaultValue)
{
    auto entry = gSettings.find(key);
    return entry == gSettings.end() ? defaultValue : entry->second;
}

bool GetSettingBool(const TString& key)
{
    return GetSetting(key, TString()).ToInt() != 0;
}

void SetSetting(const TString& key, const TString& value)
{
    // The map is written before UpdateCheatMode runs, because UpdateCheatMode reads the new value
    // back from gSettings.
    gSettings[key] = value;
    if (key == kSettingEncryptionKey)
        AddLogSecret(value);
    if (key == kSettingEncryptionKey || key == kSettingCheatCode || key == kSettingComputerId)
        UpdateCheatMode();
    EngineServices().platform.settingChanged(key, value);
}

void SetSettingsFileReader(TSettingsFileReader reader)
{
    gSettingsFileReader = reader ? reader : ReadSettingsFromProgramFolder;
}

void UpdateCheatMode()
{
    TString code = ReadOrInsert(kSettingCheatCode);
    TString key = ReadOrInsert(kSettingEncryptionKey);
    bool on = false;
    if (code.IsNotEmpty() && key.IsNotEmpty())
    {
        // A code that does not decipher gives the empty text; it must not match a machine
        // identifier that has not been written yet.
        TString plain = TStringCipher(key).Decrypt(code);
        TString computerId = ReadOrInsert(kSettingComputerId);
        on = plain.IsNotEmpty() && plain == computerId;
    }
    // This is written straight into the map rather than through SetSetting, so the platform object
    // is not told of the change.
    gSettings[TString(kSettingCheatMode)] = on ? "1" : "0";
}

void InitProgramPaths()
{
    char path[PATH_MAX + 1];
    // readlink adds no terminator and returns -1 on failure, hence the extra byte and the clamp to
    // 0, which leaves an empty path.
    ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    if (length < 0)
        length = 0;
    path[length] = '\0';
    std::string exePath = path;
    SetSetting(kSettingExePath, exePath.c_str());
    // "/opt/game/bin/run" gives "/opt/game/bin/". With no slash, rfind returns npos, npos + 1
    // wraps to 0 and the folder is empty, which also skips the chdir below.
    std::string programDir = exePath.substr(0, exePath.rfind('/') + 1);
    SetSetting(kSettingProgramDir, programDir.c_str());

    char current[PATH_MAX + 1];
    // This is taken before the chdir, so "startupdir" is the folder the process started in; a
    // failed getcwd stores the empty text.
    std::string startupDir = getcwd(current, sizeof(current)) ? current : "";
    if (!programDir.empty() && chdir(programDir.c_str()) != 0)
        DebugLog(TString::Format("Cannot change to the program folder %s", programDir.c_str()));
    SetSetting(kSettingStartupDir, startupDir.c_str());
}

void LoadSettingsFile()
{
    RegisterThreadIndex();
    InitProgramPaths();

    std::string contents;
    if (!gSettingsFileReader(kSettingsFileName, &contents))
        return;
    TiXmlDocument document(kSettingsFileName);
    ParseXmlText(&document, std::move(contents));
    if (document.Error())
        return;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return;
    // This writes "cheatmode" even when the file sets none of its inputs; each input the file does
    // set recomputes it again through SetSetting.
    UpdateCheatMode();
    for (const TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement())
        SetSetting(element->Value(), ElementText(element).c_str());
}

void ApplyCommandLineOptions(const TString& commandLine)
{
    const std::string line = commandLine.CStr();
    const std::string marker = "options=";
    size_t start = line.find(marker);
    if (start == std::string::npos)
        return;
    std::string rest = line.substr(start + marker.size());
    // A blank right after "options=" or after a pair ends the list. For "options=a=1&b=2": key a,
    // rest "1&b=2", value "1", rest "b=2"; then key b, with no "&" or blank, so value "2" and rest
    // empty.
    while (!rest.empty() && rest[0] != ' ')
    {
        size_t equals = rest.find('=');
        if (equals == std::string::npos)
            return;
        std::string key = rest.substr(0, equals);
        rest.erase(0, equals + 1);
        size_t end = rest.find('&');
        if (end == std::string::npos)
            end = rest.find(' ');
        std::string value = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        SetSetting(key.c_str(), value.c_str());
    }
}

} // namespace TS50
