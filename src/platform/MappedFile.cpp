#include "platform/MappedFile.h"

#include <QFile>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define TONEWELL_HAS_MMAP 1
#endif
#if defined(__linux__)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#define TONEWELL_HAS_LEASES 1
#endif

namespace {

#ifdef TONEWELL_HAS_LEASES
// A writer that meets the guard makes the system signal this process (SIGIO), whose
// default is to end it. The writer only waits for the guard to go, which it does once
// the mapping is no longer needed, so the signal itself needs nothing done.
void ignoreLeaseBreaks(int) {}

bool installLeaseBreakHandler() {
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        struct sigaction current {};
        if (sigaction(SIGIO, nullptr, &current) != 0) return;
        // Handled or ignored already: the process does not end on it either way.
        if (current.sa_handler != SIG_DFL) {
            installed = true;
            return;
        }
        struct sigaction quiet {};
        quiet.sa_handler = ignoreLeaseBreaks;
        sigemptyset(&quiet.sa_mask);
        quiet.sa_flags = SA_RESTART;
        installed = sigaction(SIGIO, &quiet, nullptr) == 0;
    });
    return installed;
}

// A read lease on the open file: the system holds back writers until it is let go.
int takeReadLease(const QString& path) {
    if (!installLeaseBreakHandler()) return -1;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

}  // namespace

MappedFile::MappedFile(const QString& path, Guard guard) {
#ifdef TONEWELL_HAS_LEASES
    // Taken before the file is opened for reading, so no write can slip in between.
    if (guard == Guard::againstWriters) _leaseFd = takeReadLease(path);
#else
    (void)guard;
#endif
    QFile file(path);
    // With a lease, the bytes are read through its own descriptor: the path may name
    // another file by now.
    const bool opened = _leaseFd >= 0
                            ? file.open(_leaseFd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)
                            : file.open(QIODevice::ReadOnly);
    if (!opened) {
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
            _guarded = _leaseFd >= 0;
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
#ifdef TONEWELL_HAS_LEASES
    // Closing the last descriptor lets waiting writers go.
    if (_leaseFd >= 0) ::close(_leaseFd);
#endif
}
