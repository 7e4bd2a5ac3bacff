#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// The fake yt-dlp of tests/support/fake-yt-dlp in a folder of its own, told what to do
// through the files beside it. Never reaches the network.
class FakeYtDlp {
public:
    enum class Kind { search, manifest };

    FakeYtDlp() {
        QFile::copy(QStringLiteral(TONEWELL_SOURCE_DIR "/tests/support/fake-yt-dlp"), program());
        QFile(program()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    }

    // The folder to put first on PATH, and the program in it.
    QString folder() const { return _dir.path(); }
    QString program() const { return _dir.filePath(QStringLiteral("yt-dlp")); }

    // A recorded answer from tests/audio/online_sources/yt-dlp/.
    static QByteArray recorded(const QString& name) {
        QFile f(QStringLiteral(TONEWELL_SOURCE_DIR "/tests/audio/online_sources/yt-dlp/") + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void answer(Kind k, const QByteArray& json) { write(k, ".json", json); }
    void fail(Kind k, const QByteArray& errorOutput, int status) {
        write(k, ".stderr", errorOutput);
        write(k, ".status", QByteArray::number(status));
    }
    void hang(Kind k) { write(k, ".hang", {}); }

    // The arguments of every run so far, in order.
    QList<QStringList> runs() const {
        QList<QStringList> out;
        for (int n = 0;; ++n) {
            QFile f(_dir.filePath(QStringLiteral("argv-%1").arg(n)));
            if (!f.open(QIODevice::ReadOnly)) return out;
            QStringList args;
            const QList<QByteArray> parts = f.readAll().split('\0');
            for (qsizetype i = 0; i + 1 < parts.size(); ++i) args << QString::fromUtf8(parts[i]);
            out << args;
        }
    }

private:
    void write(Kind k, const char* suffix, const QByteArray& bytes) {
        QFile f(_dir.filePath(
            (k == Kind::search ? QStringLiteral("search") : QStringLiteral("manifest")) +
            QLatin1String(suffix)));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    }

    QTemporaryDir _dir;
};
