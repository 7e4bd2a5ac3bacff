/*
 * Turns a stored track address into a fully encoded URL, or into a failure that says why. Absolute
 * paths are taken first; the rest is parsed as a URL and judged by its scheme, with isWebUrl
 * deciding on http and https both here and in the source resolver.
 */
#include "audio/PlayableAddress.h"

#include <QDir>
#include <QUrl>

namespace playable_address {

Result<QString> toUri(const QString& address) {
    if (address.isEmpty()) return Result<QString>::failure(QStringLiteral("Empty track address"));
    if (QDir::isAbsolutePath(address) && address.startsWith(QLatin1Char('/')))
        return Result<QString>::success(QUrl::fromLocalFile(address).toString(QUrl::FullyEncoded));
    // Track libraries of earlier versions hold file URLs in their readable form, with
    // spaces and letters as they are ("file:///Music/My Song.wav"); those are still
    // the user's files. Every other address must be well formed.
    const bool file = address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    const QUrl url(address, file ? QUrl::TolerantMode : QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A relative path such as "song.wav" is a valid URL with no scheme, so it is the second test
    // that refuses it.
    if (!url.isValid() || scheme.isEmpty())
        return Result<QString>::failure(QStringLiteral("Unsupported track address: ") + address);
    if (scheme == QLatin1String("file")) {
        const QString host = url.host();
        if (!url.isLocalFile() || url.toLocalFile().isEmpty() ||
            (!host.isEmpty() && host != QLatin1String("localhost")))
            return Result<QString>::failure(QStringLiteral("Unsupported track address: ") +
                                            address);
        return Result<QString>::success(url.toString(QUrl::FullyEncoded));
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!isWebUrl(url))
            return Result<QString>::failure(QStringLiteral("Unsupported track address: ") +
                                            address);
        return Result<QString>::success(url.toString(QUrl::FullyEncoded));
    }
    return Result<QString>::failure(QStringLiteral("Unsupported address scheme \"") + scheme +
                                    QStringLiteral("\": ") + address);
}

bool isWebUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace playable_address
