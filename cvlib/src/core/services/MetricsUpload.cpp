/*
 * Decides whether usage metrics may be posted, and posts them over HTTP. ShouldPostMetrics checks
 * the player setting and the cached policy file; on request it first downloads that file again
 * from the site's postSettings servlet. PostMetrics reads the metrics file and sends it, together
 * with the game's identity, to the exitStats servlet. Both calls block the calling thread and poll
 * the request every 50 ms until it stops running.
 */
#include "core/services/MetricsUpload.h"

#include "core/files/FileSystem.h"
#include "core/files/TFile.h"
#include "core/files/TXmlDocument.h"
#include "core/platform/Log.h"
#include "core/platform/SettingKeys.h"
#include "core/platform/Settings.h"
#include "core/services/TSimpleHttp.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace TS50
{

namespace
{

constexpr const char* kPolicyFile = "user:postsettings.xml";
constexpr const char* kMetricsFile = "user:metrics.txt";
constexpr int kPollMs = 50;

// Today as the number yyyymmdd.
long long LocalDateNumber()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Later days always give larger numbers, so the policy's "until" value can be compared as a
    // plain integer.
    return (local.tm_year + 1900) * 10000LL + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The client's time-outs end every request, so this wait ends too.
void WaitForRequest(const TSimpleHttp& http)
{
    // The do-while sleeps once before the first status check.
    do
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    while (http.GetStatus() == kHttpRunning);
}

TString ReadMetricsText()
{
    TFile* file = FileOpen(kMetricsFile, kFileRead);
    if (!file)
        return TString();
    // The buffer has one spare zero byte past the read limit. Only count bytes go into the text,
    // so a read that fails (count of 0 or less) gives empty text.
    std::vector<char> buffer(kMaxMetricsUpload + 1, '\0');
    const int count = FileRead(file, buffer.data(), kMaxMetricsUpload);
    FileClose(file);
    return count > 0 ? TString(buffer.data(), count) : TString();
}

} // namespace

TString MetricsSiteUrl()
{
    const TString site = GetSetting(kSettingSite, "");
    if (site.IsEmpty())
        return site;
    return site.Find("://", 0) >= 0 ? site : TString("https://") + site;
}

bool IsMetricsDisabledByPolicy()
{
    if (!FileExists(kPolicyFile))
        return false;
    TXmlDocument document;
    if (!document.LoadFile(kPolicyFile, TIXML_ENCODING_UTF8))
        return false;
    const TiXmlNode* node = document.FirstChild("disablepostmetrics");
    const TiXmlElement* element = node ? node->ToElement() : nullptr;
    // A missing file, XML that fails to load, no "disablepostmetrics" first child, or no "until"
    // attribute all allow posting.
    const char* until = element ? element->Attribute("until") : nullptr;
    if (!until)
        return false;
    // strtoll gives 0 for text that is not a number. A negative value disables posting for good,
    // and 0 sets no limit. A positive value disables posting while today's number is below it,
    // that is, up to the day before.
    const long long date = std::strtoll(until, nullptr, 10);
    if (date < 0)
        return true;
    return date > 0 && LocalDateNumber() < date;
}

bool ShouldPostMetrics(bool refreshPolicy)
{
    if (!GetSettingBool(kSettingPostMetrics) || IsMetricsDisabledByPolicy())
        return false;
    if (!refreshPolicy)
        return true;
    const TString site = MetricsSiteUrl();
    if (site.IsEmpty())
        return true;
    const TString defaultQuery =
        TString::Format("?game=%s", GetSetting(kSettingGameName, "").CStr());
    TSimpleHttp http;
    // The setting postsettingsparam, when set, replaces the whole query; otherwise the query is
    // "?game=" followed by the game name. The answer is written to the policy file.
    http.Open(site + "/servlet/postSettings" + GetSetting(kSettingPostSettingsParam, defaultQuery),
              false, kPolicyFile);
    http.Send(TSimpleHttp::kNoCache);
    WaitForRequest(http);
    // The request's outcome is not checked; the file is read again, so the previous policy holds
    // if the fetch failed.
    return !IsMetricsDisabledByPolicy();
}

void PostMetrics()
{
    const TString text = ReadMetricsText();
    const TString site = MetricsSiteUrl();
    if (text.IsEmpty() || site.IsEmpty())
        return;

    // A postmetricsid setting, if present even with an empty value, is sent as the guid instead of
    // the computer id.
    auto found = gSettings.find(kSettingPostMetricsId);
    const TString game = GetSetting(kSettingGameHandle, "");
    const TString version = GetSetting(kSettingVersion, "");
    const TString variant = "windows";
    const TString portal = GetSetting(kSettingPortalName, "");
    const TString guid =
        found != gSettings.end() ? found->second : GetSetting(kSettingComputerId, "");

    TSimpleHttp http;
    http.Open(site + "/servlet/exitStats", true, TString());
    http.AddParam("game", game);
    http.AddParam("game_version", version);
    http.AddParam("game_variant", variant);
    http.AddParam("portalname", portal);
    http.AddParam("guid", guid);
    http.AddParam("game_data", text);
    // game_data is left out of the log line.
    DebugLog(TString::Format("PostMetrics{ game = '%s', game_version = '%s', game_variant = "
                             "'%s', portalname = '%s', guid = '%s' }",
                             game.CStr(), version.CStr(), variant.CStr(), portal.CStr(),
                             guid.CStr()));
    http.Send(TSimpleHttp::kNoCache);
    WaitForRequest(http);
}

} // namespace TS50
