/*
 * Serves two bodies from a local server, one of exactly HttpClient::kLargestBody bytes and one a
 * byte longer, and checks that the first arrives whole and the second is an error.
 */
#include <gtest/gtest.h>

#include <optional>

#include "audio/online_sources/HttpClient.h"
#include "support/EventLoopWait.h"
#include "support/FixtureHttpServer.h"

// A site that answers with more than any page is refused before all of it is held.
TEST(HttpClient, AnAnswerLargerThanAnyPageIsRefused) {
    FixtureHttpServer server;
    struct Row {
        const char* target;
        qint64 size;
        bool ok;
    } rows[] = {
        {"/largest", HttpClient::kLargestBody, true},
        {"/larger", HttpClient::kLargestBody + 1, false},
    };
    for (const Row& r : rows) {
        server.route(QString::fromLatin1(r.target), QByteArray(r.size, 'x'));
        std::optional<Result<HttpResponse>> got;
        QUrl url = server.base();
        url.setPath(QString::fromLatin1(r.target));
        HttpClient::instance().get(url, [&](const Result<HttpResponse>& a) { got = a; });
        // The answer comes through the callback, so the event loop has to run until got is set.
        ASSERT_TRUE(spinUntil([&] { return got.has_value(); })) << r.target;
        EXPECT_EQ(got->ok(), r.ok) << r.target;
        if (r.ok) EXPECT_EQ(got->value->body.size(), r.size) << r.target;
    }
}
