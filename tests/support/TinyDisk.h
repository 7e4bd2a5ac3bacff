#pragma once

#include <sys/mount.h>

#include <QDir>
#include <QTemporaryDir>

// A folder on a file system of its own that holds only a few kB (a tmpfs), for tests of
// a full disk. Mounting needs root (as on the CI machines); mounted() says whether it
// worked.
class TinyDisk {
public:
    explicit TinyDisk(int kiloBytes) {
        if (!_dir.isValid()) return;
        const QByteArray where = QFile::encodeName(_dir.path());
        const QByteArray options = "size=" + QByteArray::number(kiloBytes) + "k,mode=0777";
        _mounted = ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.constData()) == 0;
    }
    ~TinyDisk() {
        if (_mounted) ::umount2(QFile::encodeName(_dir.path()).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return _mounted; }
    QString path() const { return _dir.path(); }
    QString file(const QString& name) const { return _dir.filePath(name); }

private:
    QTemporaryDir _dir;
    bool _mounted = false;
};
