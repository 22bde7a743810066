/*
 * Checks the metrics upload service against the loopback server, which stands in for the stats
 * site. It covers how the site setting becomes a URL, how a cached disablepostmetrics policy in
 * postsettings.xml decides whether to post, when that policy is fetched and saved, and what one
 * upload sends. SetUp points the site setting at the server and switches posting on, and each test
 * then changes settings or files before calling the service. The helpers decode the posted form so
 * fields can be compared after URL encoding, and they build policy XML and yyyymmdd date numbers
 * for the cache.
 */
#include "tests/core/services/ServicesTestSupport.h"

#include "core/services/MetricsUpload.h"

#include <ctime>
#include <map>

using namespace TS50;
using cvtest::HttpReply;

namespace
{

// Turns each %XY into the byte whose hex value is XY, so "a%20b" becomes "a b"; i then skips the
// two hex digits just read, and every other character is copied as it is.
std::string UrlDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size())
        {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

// The form's fields in the order sent.
std::vector<std::pair<std::string, std::string>> FormFields(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> fields;
    size_t at = 0;
    while (at <= body.size())
    {
        // Splits on '&' first and decodes each value only afterwards, so an encoded "%26" inside a
        // value, as in the game_data lines, stays part of that value instead of starting a new
        // field; the name is everything before the first '='.
        size_t end = body.find('&', at);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(at, end - at);
        const size_t equals = pair.find('=');
        fields.emplace_back(pair.substr(0, equals), UrlDecode(pair.substr(equals + 1)));
        at = end + 1;
    }
    return fields;
}

// Today plus some days, as the number yyyymmdd.
long long DateNumber(int daysFromToday)
{
    // Shifts the current time by whole days of 86400 seconds, so a negative count gives a past
    // day.
    std::time_t when = std::time(nullptr) + daysFromToday * 86400;
    std::tm local{};
    localtime_r(&when, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the added 1900 and 1; a month index of 2
    // and a day of 9 add 300 + 9 to the year times 10000.
    return (local.tm_year + 1900) * 10000LL + (local.tm_mon + 1) * 100 + local.tm_mday;
}

std::string Policy(const std::string& attributes)
{
    // Wraps the given attributes in the single disablepostmetrics element that both the cache file
    // and the server replies are built from.
    return "<?xml version=\"1.0\"?><disablepostmetrics " + attributes + "/>";
}

class MetricsUploadTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Every fetch and upload in these tests goes to the loopback server through this setting,
        // and gamename supplies the game= query of the policy fetch.
        SetSetting("site", mServer.Url().c_str());
        SetSetting("postmetrics", "1");
        SetSetting("gamename", "brindlemoor3");
        // What the service answers by default: no restriction.
        mServer.SetReply(HttpReply::Of(200, Policy("until=\"0\"")));
    }
    // The policy cache lives in the user folder, so tests write and read it directly on disk.
    std::string PolicyFile() const { return UserFile("postsettings.xml"); }
};

} // namespace

TEST_F(MetricsUploadTest, SiteUrlGetsHttpsUnlessItNamesAScheme)
{
    const struct
    {
        const char* site;
        const char* url;
    } cases[] = {
        {"", ""},
        {"stats.example.org", "https://stats.example.org"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://stats.example.org", "https://stats.example.org"},
    };
    for (const auto& c : cases)
    {
        SetSetting("site", c.site);
        EXPECT_STREQ(MetricsSiteUrl().CStr(), c.url) << c.site;
    }
}

TEST_F(MetricsUploadTest, CachedPolicyDecidesAndIsRefreshedOnlyWhenItAllows)
{
    // Uses dates one day either side of today so the until cases do not depend on the day the test
    // runs: a future date disables posting, a past one no longer does.
    const std::string tomorrow = std::to_string(DateNumber(1));
    const std::string yesterday = std::to_string(DateNumber(-1));
    const struct
    {
        const char* name;
        std::string cached; // empty: no file
        bool disabled;
    } cases[] = {
        {"no file", "", false},
        {"for good", Policy("until=\"-1\""), true},
        {"no restriction", Policy("until=\"0\""), false},
        {"until tomorrow", Policy("until=\"" + tomorrow + "\""), true},
        {"until yesterday", Policy("until=\"" + yesterday + "\""), false},
        {"no until", Policy("since=\"1\""), false},
        {"other element", "<other until=\"-1\"/>", false},
        {"broken", "<disablepostmetrics until=", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts with no cache file, so a file from an earlier case, or one written by
        // that case's fetch, cannot decide it.
        std::filesystem::remove(PolicyFile());
        if (!c.cached.empty())
            WriteDisk(PolicyFile(), c.cached);
        const size_t before = mServer.Requests().size();
        // Only until="-1" and a date still to come disable posting; an until of 0, a past date, a
        // missing until, another element and unparsable XML all leave posting allowed.
        EXPECT_EQ(IsMetricsDisabledByPolicy(), c.disabled);
        EXPECT_EQ(ShouldPostMetrics(false), !c.disabled);
        // Without the refresh flag the answer comes from the cache alone, and no request reaches
        // the server.
        EXPECT_EQ(mServer.Requests().size(), before);
        EXPECT_EQ(ShouldPostMetrics(true), !c.disabled);
        // A forbidding cache is not even asked again.
        EXPECT_EQ(mServer.Requests().size(), before + (c.disabled ? 0 : 1));
    }
}

TEST_F(MetricsUploadTest, FetchedPolicyReplacesTheCacheOnlyWhenItArrives)
{
    auto seen = [this] { return mServer.Requests().back(); };

    mServer.SetReply(HttpReply::Of(200, Policy("until=\"-1\"")));
    // A 200 reply that forbids posting is obeyed at once and written over the cache file byte for
    // byte.
    EXPECT_FALSE(ShouldPostMetrics(true));
    EXPECT_EQ(seen().target, "/servlet/postSettings?game=brindlemoor3");
    EXPECT_EQ(seen().headers["pragma"], "no-cache");
    EXPECT_EQ(ReadDisk(PolicyFile()), Policy("until=\"-1\""));

    WriteDisk(PolicyFile(), Policy("until=\"0\""));
    mServer.SetReply(HttpReply::Of(404, Policy("until=\"-1\"")));
    // A 404 reply is ignored even when its body forbids posting: the earlier cache stays and keeps
    // allowing posts.
    EXPECT_TRUE(ShouldPostMetrics(true));
    EXPECT_EQ(ReadDisk(PolicyFile()), Policy("until=\"0\""));

    // postsettingsparam replaces the whole query after the servlet path, game name included.
    SetSetting("postsettingsparam", "?id=7&v=2");
    EXPECT_TRUE(ShouldPostMetrics(true));
    EXPECT_EQ(seen().target, "/servlet/postSettings?id=7&v=2");
}

TEST_F(MetricsUploadTest, SwitchedOffOrSiteless)
{
    SetSetting("postmetrics", "0");
    WriteDisk(UserFile("metrics.txt"), "Block,1\r\n");
    // With postmetrics off nothing contacts the server, even when metrics are waiting on disk.
    EXPECT_FALSE(ShouldPostMetrics(false));
    EXPECT_FALSE(ShouldPostMetrics(true));
    EXPECT_EQ(mServer.Requests().size(), 0u);

    SetSetting("postmetrics", "1");
    SetSetting("site", "");
    // An empty site still lets ShouldPostMetrics answer yes, but PostMetrics then has nowhere to
    // send to and makes no request.
    EXPECT_TRUE(ShouldPostMetrics(true));
    PostMetrics();
    EXPECT_EQ(mServer.Requests().size(), 0u);
}

TEST_F(MetricsUploadTest, EmptyOrMissingMetricsSendNothing)
{
    // Runs first with no metrics.txt at all and then with an empty one; neither sends a request.
    PostMetrics();
    WriteDisk(UserFile("metrics.txt"), "");
    PostMetrics();
    EXPECT_EQ(mServer.Requests().size(), 0u);
}

TEST_F(MetricsUploadTest, PostSendsSixFieldsAndTheFirst64KiB)
{
    std::string text;
    // Repeats a line holding a space and an '&' until it passes 70000 bytes and cuts it there, so
    // the file is larger than 65536 bytes and the values must survive form encoding.
    while (text.size() < 70000)
        text += "Progress-15,03.05.2020,20:05:09,900,\"a b&c\",25\r\n";
    text.resize(70000);
    WriteDisk(UserFile("metrics.txt"), text);
    SetSetting("cvgamehandle", "Tessaline Skeleton Application");
    SetSetting("version", "1.2.3");
    SetSetting("portalname", "home");
    SetSetting("computerid", "ABCDEFGHJKLMNPQR");

    PostMetrics();
    auto seen = mServer.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/servlet/exitStats");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"game", "Tessaline Skeleton Application"},
        {"game_version", "1.2.3"},
        {"game_variant", "windows"},
        {"portalname", "home"},
        {"guid", "ABCDEFGHJKLMNPQR"},
        {"game_data", text.substr(0, 65536)},
    };
    // The six fields arrive in exactly this order; game_variant is windows although no setting
    // supplies it, and game_data holds only the first 65536 bytes.
    EXPECT_EQ(FormFields(seen[0].body), expected);
    EXPECT_NE(LogText().find("PostMetrics{ game = 'Tessaline Skeleton Application', "
                             "game_version = '1.2.3', game_variant = 'windows', "
                             "portalname = 'home', guid = 'ABCDEFGHJKLMNPQR' }"),
              std::string::npos)
        << LogText();
    // The file stays for the next run.
    EXPECT_EQ(ReadDisk(UserFile("metrics.txt")), text);

    // With postmetricsid set to empty, the guid field is still sent as the fifth field but is
    // empty, even though computerid is still set.
    SetSetting("postmetricsid", "");
    PostMetrics();
    seen = mServer.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(FormFields(seen[1].body)[4], std::make_pair(std::string("guid"), std::string()));
}
