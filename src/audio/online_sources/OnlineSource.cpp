#include "audio/online_sources/OnlineSource.h"

QString OnlineSource::resolveAddress(const QUrl& base, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const QUrl relative(trimmed, QUrl::TolerantMode);
    if (!relative.isValid()) return {};
    const QUrl url = base.resolved(relative);
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || !url.isValid())
        return {};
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
