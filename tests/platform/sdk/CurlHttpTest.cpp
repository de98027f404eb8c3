/*
 * Runs the curl client against a small local server and checks that each way a request can end
 * gives either the body or a readable error text. All tests share one set of tight limits, chosen
 * so that failures come within seconds. The stop test loosens the stall limit, so that only the
 * stop request can explain how its request ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/sdk/CurlHttp.h"
#include "support/LocalHttpServer.h"

using namespace engine;

namespace {

// The stall limit lies below the total limit, so a silent server is reported as too slow before
// the total time runs out.
HttpLimits quickLimits() {
    HttpLimits limits;
    limits.ConnectTimeoutSeconds = 2;
    limits.TotalTimeoutSeconds = 5;
    limits.StallSeconds = 1;
    limits.MaxBytes = 1000;
    limits.MaxRedirects = 2;
    return limits;
}

}  // namespace

TEST(CurlHttp, GetsTheBodyAndReportsEachFailureAsText) {
    test::LocalHttpServer server(2);  // stalls past the 1 s the client waits
    server.Serve("small", "hello");
    // One byte over the limit of 1000, so this catches a limit that is off by one.
    server.Serve("big", std::string(1001, 'x'));
    CurlHttpClient client(quickLimits());

    const HttpResponse ok = client.Get(server.Url("/text/small"));
    EXPECT_TRUE(ok.Ok) << ok.Error;
    EXPECT_EQ(ok.Text, "hello");

    struct Case {
        std::string Name, Url, Says;
    };
    const Case cases[] = {
        {"not found", server.Url("/text/none"), "HTTP 404"},
        {"refused", test::LocalHttpServer::RefusedUrl(), "Failed to connect"},
        {"stalled", server.Url("/stall"), "Operation too slow"},
        {"too big", server.Url("/text/big"), "the response is larger than 1000 bytes"},
        {"other protocol", "file:///etc/hostname", "Protocol \"file\" not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const HttpResponse r = client.Get(c.Url);
        EXPECT_FALSE(r.Ok);
        // A failed request hands out no partial body, even where bytes did arrive, as with the
        // response that is too big.
        EXPECT_EQ(r.Text, "");
        EXPECT_NE(r.Error.find(c.Says), std::string::npos) << r.Error;
    }
}

TEST(CurlHttp, FollowsRedirectsUpToItsLimit) {
    test::LocalHttpServer server;
    server.Serve("end", "arrived");
    CurlHttpClient client(quickLimits());
    // Two hops are exactly the limit and still arrive; the third is refused.
    EXPECT_EQ(client.Get(server.Url("/redirect/2")).Text, "arrived");
    const HttpResponse tooMany = client.Get(server.Url("/redirect/3"));
    EXPECT_FALSE(tooMany.Ok);
    EXPECT_NE(tooMany.Error.find("Maximum (2) redirects followed"), std::string::npos) << tooMany.Error;
}

TEST(CurlHttp, AStopRequestEndsARequestInFlight) {
    test::LocalHttpServer server(2);
    HttpLimits limits = quickLimits();
    limits.StallSeconds = 10;  // the server's 2 s of silence alone would end well
    CurlHttpClient client(limits);
    StopFlag stop;
    // Waits 100 ms so that the request is likely under way when the stop comes. The thread refers
    // to the local flag, so it must be joined before the test ends.
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.Request();
    });
    const HttpResponse r = client.Get(server.Url("/stall"), stop);
    stopper.join();
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, "the request was stopped");
}
