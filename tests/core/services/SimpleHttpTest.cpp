/*
 * Exercises TSimpleHttp against the loopback server: URL encoding, how GET and POST lay out
 * parameters and headers, which replies end in which status, and where a reply written to a file
 * lands. It also covers redirects, logged connection failures, and what happens when the client is
 * destroyed or the process exits while a request is running. A client is opened on a URL with a
 * POST flag and an optional target file, given parameters, and sent. The request then runs on its
 * own, so each test polls GetStatus through WaitForStatus before checking the reply, the server's
 * recorded requests, the disk or the log. Each test sets the server's reply: a plain one, a
 * stalled, piecewise or early-closed one, or one built by a handler.
 */
#include "tests/core/services/ServicesTestSupport.h"

#include "core/services/TSimpleHttp.h"
#include "os/net/NetRequest.h"

#include <memory>

using namespace TS50;
using cvtest::HttpReply;
using Clock = std::chrono::steady_clock;

namespace
{

// Polls until the request leaves "running"; the bound only keeps a broken client from hanging
// the test.
int WaitForStatus(const TSimpleHttp& http)
{
    // Sleeps 2 ms between polls; after 10 s it returns whatever status is current, so a request
    // still running makes the caller's comparison fail instead of hanging.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    while (http.GetStatus() == kHttpRunning && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return http.GetStatus();
}

std::string Bytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

} // namespace

using SimpleHttpTest = ServicesTest;

TEST_F(SimpleHttpTest, StatusWithoutARequestIsFailed)
{
    TSimpleHttp http;
    // The status reads as failed both before any Open and after an Open with no Send.
    EXPECT_EQ(http.GetStatus(), kHttpFailed);
    http.Open(Url("/"), false, "");
    EXPECT_EQ(http.GetStatus(), kHttpFailed);
}

TEST_F(SimpleHttpTest, UrlEncodeEncodesReservedAndControlCharacters)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b", "a%20b"},
        {"x&y", "x%26y"},
        {" \"#$%&+,/:;<=>?@[\\]^`{|}",
         "%20%22%23%24%25%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E"
         "%60%7B%7C%7D"},
        {"line\r\nbreak\ttab\x7f\x01", "line%0D%0Abreak%09tab%7F%01"},
        {"AZaz09-_.~!*'()", "AZaz09-_.~!*'()"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"", ""},
    };
    // Everything except letters, digits and -_.~!*'() becomes %XX in upper-case hex, control bytes
    // included; bytes of 0x80 and above pass through unchanged, and an empty string stays empty.
    for (const auto& c : cases)
        EXPECT_STREQ(UrlEncode(c.in).CStr(), c.out) << c.in;
}

TEST_F(SimpleHttpTest, GetEncodesParametersIntoTheQuery)
{
    TSimpleHttp http;
    http.Open(Url("/query"), false, "");
    http.AddParam("key1", "a b");
    http.AddParam("key2", "x&y");
    // Send returns the request object, which holds the reply once the status is done.
    THttpRequest* request = http.Send(0);
    ASSERT_EQ(WaitForStatus(http), kHttpDone);
    EXPECT_EQ(request->GetReply(), "ok");

    http.Open(Url("/fresh"), false, "");
    // Only the kNoCache flag adds the two no-cache headers to a GET; with flag 0 neither is sent.
    http.Send(TSimpleHttp::kNoCache);
    ASSERT_EQ(WaitForStatus(http), kHttpDone);

    auto seen = mServer.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    // Parameters follow a '?' in the order they were added, each value encoded and pairs joined by
    // '&'.
    EXPECT_EQ(seen[0].target, "/query?key1=a%20b&key2=x%26y");
    EXPECT_EQ(seen[0].headers["user-agent"], "cvlib");
    EXPECT_EQ(seen[0].headers.count("cache-control"), 0u);
    EXPECT_EQ(seen[0].headers.count("pragma"), 0u);
    EXPECT_EQ(seen[1].headers["cache-control"], "no-cache");
    EXPECT_EQ(seen[1].headers["pragma"], "no-cache");
}

TEST_F(SimpleHttpTest, PostSendsAFormBody)
{
    TSimpleHttp http;
    http.Open(Url("/post"), true, "");
    http.AddParam("key1", "a b");
    http.AddParam("key2", "x&y");
    http.Send(0);
    ASSERT_EQ(WaitForStatus(http), kHttpDone);

    auto seen = mServer.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/post");
    EXPECT_EQ(seen[0].body, "key1=a%20b&key2=x%26y");
    EXPECT_EQ(seen[0].headers["content-type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].headers["user-agent"], "cvlib");
    EXPECT_EQ(seen[0].headers["pragma"], "no-cache");
}

// Every reply, to memory and to a file that already holds an older reply: only a whole 2xx
// reply counts, and only it replaces the file.
TEST_F(SimpleHttpTest, RepliesEndInTheirStatusAndKeepTheOldFileUnlessComplete)
{
    // 100 KB of patterned bytes, large enough to arrive in several 7001-byte pieces and to outlast
    // the stall.
    const std::string big = Bytes(100 * 1024);
    HttpReply empty;
    empty.body = "";
    HttpReply pieces;
    pieces.body = big;
    pieces.pieceSize = 7001;
    pieces.pieceDelayMs = 1;
    HttpReply missing;
    missing.status = 404;
    missing.body = "not here";
    HttpReply stall;
    stall.kind = HttpReply::kStall;
    stall.body = big;
    stall.pieceSize = 1000;
    HttpReply early;
    early.kind = HttpReply::kEarlyClose;
    early.body = big;

    const struct
    {
        const char* name;
        HttpReply reply;
        int status;
        std::string content;
    } cases[] = {
        {"empty", empty, kHttpDone, ""},
        {"100 KB in pieces", pieces, kHttpDone, big},
        {"404", missing, kHttpFailed, ""},
        {"stall past the time-out", stall, kHttpFailed, ""},
        {"early close", early, kHttpFailed, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mServer.SetReply(c.reply);
        for (bool toFile : {false, true})
        {
            const std::string target = UserFile("reply.bin");
            WriteDisk(target, "old reply");
            TSimpleHttp http;
            // Short time-outs let the stalled reply fail within the test instead of waiting out
            // the defaults.
            http.SetTimeouts(2000, 700);
            // user:reply.bin names the file in the user folder that was just filled with "old
            // reply".
            http.Open(Url("/r"), false, toFile ? "user:reply.bin" : "");
            THttpRequest* request = http.Send(0);
            ASSERT_EQ(WaitForStatus(http), c.status);
            if (!toFile)
            {
                EXPECT_TRUE(request->GetReply() == c.content) << request->GetReply().size();
            }
            else
            {
                // Only a done reply rewrites the file, and only with the whole body; an empty 200
                // reply leaves it empty.
                EXPECT_TRUE(ReadDisk(target) == (c.status == kHttpDone ? c.content : "old reply"));
            }
            // reply.bin is the only name in the user folder, so no partial or temporary file
            // remains in any case.
            EXPECT_EQ(UserFileCount(), 1u) << "a temporary file was left";
        }
    }
}

TEST_F(SimpleHttpTest, UnwritableTargetEndsInFileError)
{
    // A plain file where the target's folder should be: no temporary file can be made there,
    // whoever runs the test.
    WriteDisk(UserFile("blocker"), "x");
    TSimpleHttp http;
    // blocker is a plain file, so blocker/reply.txt cannot be created.
    http.Open(Url("/r"), false, "user:blocker/reply.txt");
    http.Send(0);
    EXPECT_EQ(WaitForStatus(http), kHttpFileError);
    // A name that leaves its data folder is never written.
    http.Open(Url("/r"), false, "user:../escape.txt");
    http.Send(0);
    EXPECT_EQ(WaitForStatus(http), kHttpFileError);
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/escape.txt"));
}

TEST_F(SimpleHttpTest, RedirectsStayOnHttpAndEndAfterFive)
{
    mServer.SetHandler(
        [this](const cvtest::HttpRequestSeen& request)
        {
            HttpReply reply;
            const std::string& t = request.target;
            // /hopN redirects to /hop(N-1) and /hop0 to /final, so /hopN takes N+1 redirects:
            // /hop4 takes five and succeeds, while /hop5 takes six and fails.
            if (t.rfind("/hop", 0) == 0)
            {
                const int n = std::stoi(t.substr(4));
                reply.status = 302;
                reply.extraHeaders.push_back(
                    "Location: " +
                    (n > 0 ? mServer.Url("/hop" + std::to_string(n - 1)) : mServer.Url("/final")));
            }
            else if (t == "/ftp" || t == "/file")
            {
                reply.status = 302;
                // These two redirect to ftp and file URLs, which end the request as failed instead
                // of being followed.
                reply.extraHeaders.push_back(t == "/ftp" ? "Location: ftp://127.0.0.1/x"
                                                         : "Location: file:///etc/hostname");
            }
            else
                reply.body = "final";
            return reply;
        });
    const struct
    {
        const char* path;
        int status;
    } cases[] = {
        {"/hop4", kHttpDone}, // five redirects
        {"/hop5", kHttpFailed},
        {"/ftp", kHttpFailed},
        {"/file", kHttpFailed},
        // Asked for directly, other schemes fail the same way.
        {"ftp://127.0.0.1/x", kHttpFailed},
        {"file:///etc/hostname", kHttpFailed},
    };
    for (const auto& c : cases)
    {
        TSimpleHttp http;
        const std::string path = c.path;
        // Paths without a scheme go to the loopback server, while the full ftp and file URLs are
        // opened exactly as written.
        http.Open(path.find("://") == std::string::npos ? Url(path) : TString(c.path), false, "");
        THttpRequest* request = http.Send(0);
        EXPECT_EQ(WaitForStatus(http), c.status) << c.path;
        if (c.status == kHttpDone)
        {
            EXPECT_EQ(request->GetReply(), "final");
        }
    }
}

TEST_F(SimpleHttpTest, FailedConnectionsAreLoggedByKind)
{
    // A port nobody listens on: the server's own, once it is gone.
    int port = 0;
    {
        // The server is destroyed at the end of this block, leaving its port with no listener.
        cvtest::LoopbackHttpServer closed;
        port = closed.Port();
    }
    const std::string base = "127.0.0.1:" + std::to_string(port) + "/x";
    const struct
    {
        std::string url;
        bool post;
        const char* line;
    } cases[] = {
        {"http://" + base, false, "Error creating connection (InternetOpenUrl) 7"},
        {"http://" + base, true, "Error creating connection (POST) 7"},
        // TLS against the plain server: the handshake fails.
        {"https://127.0.0.1:" + std::to_string(mServer.Port()) + "/x", false,
         "Error creating connection (HTTPS) 35"},
    };
    // Each case expects a log line naming how the connection was attempted, followed by a code; a
    // GET and a POST to the closed port differ only in that name.
    for (const auto& c : cases)
    {
        TSimpleHttp http;
        http.Open(c.url.c_str(), c.post, "");
        http.Send(0);
        EXPECT_EQ(WaitForStatus(http), kHttpFailed) << c.url;
        EXPECT_NE(LogText().find(c.line), std::string::npos) << LogText();
    }
}

TEST_F(SimpleHttpTest, ClientGoneMidRequestNeitherBlocksNorLeaks)
{
    HttpReply stall;
    stall.kind = HttpReply::kStall;
    stall.body = Bytes(4096);
    stall.pieceSize = 100;
    mServer.SetReply(stall);

    auto http = std::make_unique<TSimpleHttp>();
    http->Open(Url("/stall"), false, "user:stalled.bin");
    http->Send(0); // the default time-outs: nothing but the detach ends this early
    ASSERT_TRUE(mServer.WaitForRequests(1, 10000));
    EXPECT_GE(NetLiveRequests(), 1);
    const Clock::time_point start = Clock::now();
    // Destroying the client detaches the request that is still mid-transfer and must return within
    // 500 ms.
    http.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    // The request notices at its next progress report and frees itself.
    EXPECT_TRUE(NetWaitForRequests(10000));
    // The detached request writes no target file and leaves nothing in the user folder.
    EXPECT_FALSE(std::filesystem::exists(UserFile("stalled.bin")));
    EXPECT_EQ(UserFileCount(), 0u);

    // A new request on a client detaches the one before it the same way.
    TSimpleHttp again;
    again.Open(Url("/stall"), false, "");
    again.Send(0);
    ASSERT_TRUE(mServer.WaitForRequests(2, 10000));
    // The stalled request is already under way, so only the next request gets this reply.
    mServer.SetReply(HttpReply::Of(200, "ok"));
    again.Open(Url("/next"), false, "");
    // Sending again on the same client detaches the stalled request; NetWaitForRequests then sees
    // every request thread finish, and the new request completes with its own reply.
    THttpRequest* request = again.Send(0);
    EXPECT_TRUE(NetWaitForRequests(10000));
    EXPECT_EQ(WaitForStatus(again), kHttpDone);
    EXPECT_EQ(request->GetReply(), "ok");
}

// At exit the transfer library is freed only once no request thread runs any more; a request
// still running after a bounded wait is left alone and the process still ends.
TEST_F(SimpleHttpTest, ProcessExitWaitsBoundedForRequests)
{
    // The threadsafe style re-executes the test binary for each EXPECT_EXIT instead of forking a
    // process whose server thread is already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HttpReply stall;
    stall.kind = HttpReply::kStall;
    stall.body = "x";
    mServer.SetReply(stall);
    // With letGo the client opens another URL, which detaches its running request before exit;
    // otherwise the client still owns the stalled request. Either way the process must exit with
    // code 7.
    for (bool letGo : {true, false})
    {
        EXPECT_EXIT(
            {
                // Kept reachable from a static so the leak check at exit stays quiet.
                static TSimpleHttp* http = new TSimpleHttp();
                http->Open(Url("/stall"), false, "");
                http->Send(0);
                mServer.WaitForRequests(1, 10000);
                if (letGo)
                    http->Open(Url("/none"), false, "");
                std::exit(7);
            },
            testing::ExitedWithCode(7), "")
            << (letGo ? "let go" : "still owned");
    }
}
