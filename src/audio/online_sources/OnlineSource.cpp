#include "audio/online_sources/OnlineSource.h"

#include <QRegularExpression>

#include "audio/PlayableAddress.h"

QString OnlineSource::resolveAddress(const QUrl& base, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const QUrl relative(trimmed, QUrl::TolerantMode);
    if (!relative.isValid()) return {};
    const QUrl url = base.resolved(relative);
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
