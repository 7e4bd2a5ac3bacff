#include "platform/MappedFile.h"

#include <QFile>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define TONEWELL_HAS_MMAP 1
#endif

MappedFile::MappedFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        _error = file.errorString();
        return;
    }
    const qint64 size = file.size();
#ifdef TONEWELL_HAS_MMAP
    if (size > 0 && static_cast<quint64>(size) <= static_cast<quint64>(SIZE_MAX)) {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        // Every page is read anyway; mapping them all at once saves a fault per page.
        flags |= MAP_POPULATE;
#endif
        void* p = mmap(nullptr, static_cast<size_t>(size), PROT_READ, flags, file.handle(), 0);
        if (p != MAP_FAILED) {
            _map = p;
            _mapSize = static_cast<size_t>(size);
            _bytes =
                QByteArray::fromRawData(static_cast<const char*>(p), static_cast<qsizetype>(size));
            _ok = true;
            return;
        }
    }
#endif
    // Empty files, and files the system will not map (some network or virtual file
    // systems), are read.
    _bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        _error = file.errorString();
        _bytes.clear();
        return;
    }
    _ok = true;
}

MappedFile::~MappedFile() {
#ifdef TONEWELL_HAS_MMAP
    // Nothing may point into the mapping once it is gone.
    _bytes = QByteArray();
    if (_map) munmap(_map, _mapSize);
#endif
}
