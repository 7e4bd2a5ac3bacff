/*
 * Sends GET requests through one lazily made network manager and reports each result from the
 * event loop. Every reply gets two handlers: one aborts a body that grows too large, the other
 * runs at the end and calls back. A flag shared by the two tells the second why the reply ended.
 */
#include "audio/online_sources/web/QtHttpClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <algorithm>
#include <memory>

namespace {

// A page that sends nothing for this long is given up.
constexpr int kTransferTimeoutMs = 30000;

}  // namespace

void QtHttpClient::get(const QUrl& url, ResultCallback<HttpResponse> done) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = manager()->get(request);
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, tooLarge](qint64 received, qint64 total) {
                         // total is -1 while the length is unknown, so received decides then; a
                         // length announced as too large stops the transfer early.
                         if (*tooLarge || std::max(received, total) <= kLargestBody) return;
                         *tooLarge = true;
                         // abort emits finished, whose handler reads the flag, so the flag is set
                         // first.
                         reply->abort();
                     });
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, tooLarge, done = std::move(done)] {
            reply->deleteLater();
            if (*tooLarge) {
                if (done)
                    done(Result<HttpResponse>::failure(
                        QStringLiteral("The answer of %1 is too large").arg(reply->url().host())));
                return;
            }
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // No status means no HTTP answer arrived, as when the connection fails. A 404 has one
            // and counts as a success.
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

QNetworkAccessManager* QtHttpClient::manager() {
    // Owned by the application so its connections close before Qt goes down.
    if (!_manager) _manager = new QNetworkAccessManager(QCoreApplication::instance());
    return _manager;
}
