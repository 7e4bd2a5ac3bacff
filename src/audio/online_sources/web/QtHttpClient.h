#pragma once

#include <QPointer>

#include "audio/online_sources/HttpClient.h"

class QNetworkAccessManager;

// GET requests over Qt Network, of web addresses the program has checked.
class QtHttpClient final : public HttpClient {
public:
    void get(const QUrl& url, ResultCallback<HttpResponse> done) override;

private:
    QNetworkAccessManager* manager();
    QPointer<QNetworkAccessManager> _manager;
};
