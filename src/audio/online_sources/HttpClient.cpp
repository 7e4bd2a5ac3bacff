#include "audio/online_sources/HttpClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <algorithm>
#include <memory>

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
        auto tooLarge = std::make_shared<bool>(false);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [reply, tooLarge](qint64 received, qint64 total) {
                             if (*tooLarge || std::max(received, total) <= kLargestBody) return;
                             *tooLarge = true;
                             reply->abort();
                         });
        QObject::connect(
            reply, &QNetworkReply::finished, reply, [reply, tooLarge, done = std::move(done)] {
                reply->deleteLater();
                if (*tooLarge) {
                    if (done)
                        done(Result<HttpResponse>::failure(
                            QStringLiteral("The answer of %1 is too large")
                                .arg(reply->url().host())));
                    return;
                }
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
