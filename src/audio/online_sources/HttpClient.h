#pragma once

#include <QByteArray>
#include <QUrl>

#include "utilities/Async.h"

struct HttpResponse {
    int status = 0;
    QByteArray body;
};

// GET requests of the online sources. Any answer with an HTTP status is a success (the
// callers decide what a 404 means); a failure is a transport error: no network, a host
// that cannot be reached, a request that timed out, or a body larger than any page the
// sources read.
class HttpClient {
public:
    // The sources read search pages and small JSON files; a larger answer is refused
    // rather than held in memory.
    static constexpr qint64 kLargestBody = 8 * 1024 * 1024;

    virtual ~HttpClient() = default;
    virtual void get(const QUrl& url, ResultCallback<HttpResponse> done) = 0;

    // The client in use: the online module's (Qt Network) unless another one was
    // installed. Without the module every request fails with the reason.
    static HttpClient& instance();
    // Installs c (not owned); nullptr returns to the Qt Network client.
    static void setInstance(HttpClient* c);
};
