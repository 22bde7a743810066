// Whether the usage metrics may be posted, and the post itself. The player's setting
// "postmetrics" must be on, and the metrics service's policy, cached in
// "user:postsettings.xml", may switch posting off until a date or for good. The service lives
// at the setting "site"; without one nothing is sent.
#pragma once

#include "core/platform/TString.h"

namespace TS50
{

// The cached policy forbids posting today.
bool IsMetricsDisabledByPolicy();
// "postmetrics" is on and the policy allows posting; with refreshPolicy the policy is fetched
// again first (a failed fetch keeps the cached one).
bool ShouldPostMetrics(bool refreshPolicy);
// Posts the first 65,536 bytes of "user:metrics.txt" with the game's identity; waits for the
// answer. The file is left as it is.
void PostMetrics();

// The service's base URL: the setting "site", with "https://" put in front unless it names
// its own scheme; empty without a site.
TString MetricsSiteUrl();

// The longest part of the metrics file that is sent.
constexpr int kMaxMetricsUpload = 65536;

} // namespace TS50
