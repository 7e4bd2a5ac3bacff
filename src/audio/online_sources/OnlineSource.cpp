/*
 * Holds the address helpers that the sources share, and the hop that takes page reading off the
 * event loop and brings its answer back.
 */
#include "audio/online_sources/OnlineSource.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>

#include "audio/PlayableAddress.h"

QString OnlineSource::resolveAddress(const QUrl& base, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const QUrl relative(trimmed, QUrl::TolerantMode);
    if (!relative.isValid()) return {};
    const QUrl url = base.resolved(relative);
    // Checked only after resolving: text such as "/a/b" has no scheme or host until base lends its
    // own, while "javascript:" text keeps its scheme and is turned away here.
    if (!playable_address::isWebUrl(url)) return {};
    return url.toString(QUrl::FullyEncoded);
}

QString OnlineSource::encodeComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString OnlineSource::baseText(const QUrl& base) {
    QString s = base.toString(QUrl::FullyEncoded);
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

QString OnlineSource::domainOf(const QUrl& site) {
    return site.host().remove(QRegularExpression(QStringLiteral("^www\\.")));
}

void OnlineSource::onWorker(std::function<void()> work, std::function<void()> then) {
    // The guard is tested on the worker once work has ended: if the application object is gone by
    // then, then is dropped without being run.
    QPointer<QCoreApplication> app(QCoreApplication::instance());
    QThreadPool::globalInstance()->start(
        [work = std::move(work), then = std::move(then), app]() mutable {
            work();
            // then moves on whole, so it is run and let go on the event loop's thread.
            if (app)
                QMetaObject::invokeMethod(
                    app.data(), [then = std::move(then)] { then(); }, Qt::QueuedConnection);
        });
}
