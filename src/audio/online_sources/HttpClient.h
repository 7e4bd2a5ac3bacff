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
// that cannot be reached, a request that timed out.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual void get(const QUrl& url, ResultCallback<HttpResponse> done) = 0;

    // The client in use: Qt Network unless another one was installed.
    static HttpClient& instance();
    // Installs c (not owned); nullptr returns to the Qt Network client.
    static void setInstance(HttpClient* c);
};
