/*
 * Gathers the setting names in three groups: those the engine writes, those whose writing is a
 * command to the platform object, and those it reads. It adds the defaults readers fall back on
 * and the settings file's virtual name. Each is a constexpr pointer to a string literal, so the
 * header needs no definition elsewhere.
 */
#pragma once

// Names of the settings the engine writes or reads itself, with the defaults its readers use
// when a key is absent.

namespace TS50
{

// Written by the engine.
constexpr const char* kSettingExePath = "exepath";
constexpr const char* kSettingProgramDir = "programdir";
constexpr const char* kSettingStartupDir = "startupdir";
constexpr const char* kSettingActiveX = "activex";
constexpr const char* kSettingUserData = "userdata";
constexpr const char* kSettingCommonData = "commondata";
constexpr const char* kSettingWorkingDir = "workingdir";
// memorymax and virtualvram are written by the engine; their readers fall back on
// kDefaultMemoryMax and kDefaultVirtualVram below when absent.
constexpr const char* kSettingMemoryMax = "memorymax";
constexpr const char* kSettingVirtualVram = "virtualvram";
constexpr const char* kSettingDownloadUrl = "downloadurl";
constexpr const char* kSettingStringTest = "stringtest";
constexpr const char* kSettingComputerId = "computerid";
constexpr const char* kSettingBuildTag = "buildtag";
constexpr const char* kSettingGameName = "gamename";
constexpr const char* kSettingVersion = "version";
constexpr const char* kSettingInstallKey = "installkey";
constexpr const char* kSettingCheatCode = "cheatcode";
constexpr const char* kSettingCheatMode = "cheatmode";
constexpr const char* kSettingShutdown = "shutdown";

// Keys whose writing is a command for the platform object.
constexpr const char* kSettingViewportScale = "viewportscale";
constexpr const char* kSettingCollectSpecs = "collectspecs";
constexpr const char* kSettingGetSpecs = "getspecs";
constexpr const char* kSettingCollectDxSpecs = "collectdxspecs";
constexpr const char* kSettingStopDxSpecs = "stopdxspecs";
constexpr const char* kSettingDumpDxSpecs = "dumpdxspecs";

// Read by the engine (flags default to off).
constexpr const char* kSettingNoOsHotkey = "nooshotkey";
constexpr const char* kSettingDisableAlphaTest = "disablealphatest";
constexpr const char* kSettingNeedShaders = "needshaders";
constexpr const char* kSettingVsyncWinMode = "vsyncwinmode";
constexpr const char* kSettingWindowTitle = "windowtitle";
constexpr const char* kSettingInternalName = "internalname";
constexpr const char* kSettingNoFlipCenter = "noflipcenter";
constexpr const char* kSettingQuillmark = "quillmark";
constexpr const char* kSettingPostMetrics = "postmetrics";
constexpr const char* kSettingSite = "site";
constexpr const char* kSettingPostSettingsParam = "postsettingsparam";
constexpr const char* kSettingPostMetricsId = "postmetricsid";
constexpr const char* kSettingPortalName = "portalname";
constexpr const char* kSettingGameHandle = "cvgamehandle";
constexpr const char* kSettingPublisher = "publisher";
constexpr const char* kSettingEncryptionKey = "encryptionkey";

// Defaults.
constexpr const char* kDefaultWindowTitle = "Tessaline Application";
constexpr const char* kDefaultInternalName = "TessalineGame";
constexpr const char* kDefaultGameName = "Tessaline Application";
// GetAppDataFolder uses this when the publisher key is absent, giving the data-folder level
// "Corvantic/". An explicit empty publisher setting gives no level at all.
constexpr const char* kDefaultPublisher = "Corvantic";
constexpr int kDefaultMemoryMax = 536870912;
constexpr int kDefaultVirtualVram = 54525952;

// The virtual name of the engine settings file.
constexpr const char* kSettingsFileName = "::assets/settings.xml";

} // namespace TS50
