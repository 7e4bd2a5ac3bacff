#include "audio/online_sources/HttpClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "audio/PlayableAddress.h"

namespace {

// A page that sends nothing for this long is given up.
constexpr int kTransferTimeoutMs = 30000;

class QtHttpClient final : public HttpClient {
public:
    void get(const QUrl& url, ResultCallback<HttpResponse> done) override {
        if (!playable_address::isWebUrl(url)) {
            if (done)
                done(Result<HttpResponse>::failure(QStringLiteral("Not a web address: ") +
                                                   url.toString()));
            return;
        }
        QNetworkRequest request(url);
        request.setTransferTimeout(kTransferTimeoutMs);
        QNetworkReply* reply = manager()->get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
            reply->deleteLater();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid()) {
                if (done) done(Result<HttpResponse>::failure(reply->errorString()));
                return;
            }
            HttpResponse response;
            response.status = status.toInt();
            response.body = reply->readAll();
            if (done) done(Result<HttpResponse>::success(std::move(response)));
        });
    }

private:
    QNetworkAccessManager* manager() {
        // Owned by the application so its connections close before Qt goes down.
        if (!_manager) _manager = new QNetworkAccessManager(QCoreApplication::instance());
        return _manager;
    }
    QPointer<QNetworkAccessManager> _manager;
};

HttpClient* g_client = nullptr;

}  // namespace

HttpClient& HttpClient::instance() {
    static QtHttpClient qt;
    return g_client ? *g_client : qt;
}

void HttpClient::setInstance(HttpClient* c) {
    g_client = c;
}
