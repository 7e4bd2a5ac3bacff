#include "platform/MappedFile.h"

#include <QFile>

#include "utilities/Wording.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define TONEWELL_HAS_MMAP 1
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <system_error>
#if defined(__linux__)
#include <signal.h>

#define TONEWELL_HAS_LEASES 1
#endif

namespace {

std::mutex g_heldMutex;
std::function<void()> g_heldForTests;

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
bool takeReadLease(int fd) {
    return installLeaseBreakHandler() && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
}
#endif

}  // namespace

void MappedFile::setHeldForTests(std::function<void()> wait) {
    std::lock_guard<std::mutex> lock(g_heldMutex);
    g_heldForTests = std::move(wait);
}

MappedFile::MappedFile(const QString& path, Guard guard, const std::function<void()>& whenHeld) {
    const QByteArray name = QFile::encodeName(path);
    std::function<void()> heldForTests;
    {
        std::lock_guard<std::mutex> lock(g_heldMutex);
        heldForTests = g_heldForTests;
    }
    if (heldForTests) {
        if (whenHeld) whenHeld();
        heldForTests();
    }
    // Not blocking: a named pipe in the file's place would wait for a writer forever.
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only another program's write lease on a regular file refuses a non-blocking open;
    // the open then waits for that program, as any reader does.
    if (fd < 0 && errno == EWOULDBLOCK) {
        if (whenHeld) whenHeld();
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        _error = systemReason(errno);
        return;
    }
    _fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        _error = systemReason(errno);
        return;
    }
    // A device (/dev/zero) would be read without end, a pipe or a socket until a writer
    // lets go: none of them holds a library.
    if (S_ISDIR(st.st_mode)) {
        _error = systemReason(EISDIR);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        _error = QStringLiteral("not a regular file");
        return;
    }
#ifdef TONEWELL_HAS_LEASES
    // Taken before a byte is read, so no write can slip in between.
    _guarded = guard == Guard::againstWriters && takeReadLease(fd);
#endif
    const qint64 size = st.st_size;
#ifdef TONEWELL_HAS_MMAP
    // Unguarded, a mapping is only as good as the file: a program that cuts it short
    // while it is read makes the read fault (SIGBUS). Such files are read instead.
    const bool map = guard == Guard::none || _guarded;
    if (map && size > 0 && static_cast<quint64>(size) <= static_cast<quint64>(SIZE_MAX)) {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        // Every page is read anyway; mapping them all at once saves a fault per page. A
        // large file is mapped as it is read instead, so that a reader that lets go of
        // what it has read never has the whole file in memory at once.
        if (size <= kPopulateBytes) flags |= MAP_POPULATE;
#endif
        void* p = mmap(nullptr, static_cast<size_t>(size), PROT_READ, flags, fd, 0);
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
    // Empty files, unguarded ones, and files the system will not map (some network or
    // virtual file systems) are read. The size is only a first guess: the file may be
    // growing or shrinking under another program.
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(std::max<qint64>(size, 0)) + 4096);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) bytes.resize(have * 2);
        const ssize_t n = ::read(fd, bytes.data() + have, static_cast<size_t>(bytes.size() - have));
        if (n < 0) {
            if (errno == EINTR) continue;
            _error = systemReason(errno);
            return;
        }
        if (n == 0) break;
        have += n;
    }
    bytes.resize(have);
    _bytes = std::move(bytes);
    _ok = true;
}

void MappedFile::letGo(const char* begin, const char* end) const {
#ifdef TONEWELL_HAS_MMAP
    if (!_map) return;
    const auto first = reinterpret_cast<uintptr_t>(_map);
    const uintptr_t last = first + _mapSize;
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from =
        (std::max(reinterpret_cast<uintptr_t>(begin), first) + page - 1) & ~(page - 1);
    const uintptr_t to = std::min(reinterpret_cast<uintptr_t>(end), last) & ~(page - 1);
    // Pages of a private mapping never written to are the file's own: dropped, they are
    // read from the file again.
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
    (void)begin;
    (void)end;
#endif
}

MappedFile::~MappedFile() {
#ifdef TONEWELL_HAS_MMAP
    // Nothing may point into the mapping once it is gone.
    _bytes = QByteArray();
    if (_map) munmap(_map, _mapSize);
#endif
    // Closing the last descriptor lets waiting writers go.
    if (_fd >= 0) ::close(_fd);
}
