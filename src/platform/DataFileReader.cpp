/*
 * Tells a missing file from an unusable one and loads the rest whole. read() opens the path first
 * and checks the descriptor, so type and size belong to the very file being read. The size found
 * there only sets the first buffer; the limit is checked again as bytes arrive.
 */
#include "platform/DataFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <system_error>

#include "utilities/Wording.h"

namespace {

DataFileReader::Result unreadable(const QString& reason) {
    return {DataFileReader::State::Unreadable, {}, reason};
}

}  // namespace

bool DataFileReader::exists(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return false;
    if (::stat(name.constData(), &st) == 0) return true;
    // lstat found an entry that stat could not follow: ENOENT means the link's target is absent,
    // while a loop fails with ELOOP and counts as existing.
    return errno != ENOENT;
}

DataFileReader::Result DataFileReader::read(const QString& path, qint64 maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: a pipe in the file's place would otherwise wait for a writer forever.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return {};
        return unreadable(systemReason(error));
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return unreadable(systemReason(errno));
    if (S_ISDIR(st.st_mode)) return unreadable(systemReason(EISDIR));
    if (!S_ISREG(st.st_mode)) return unreadable(QStringLiteral("not a regular file"));
    if (st.st_size > maxBytes)
        return unreadable(QStringLiteral("%1 bytes, over the %2 MiB such a file can be")
                              .arg(st.st_size)
                              .arg(maxBytes / (1024 * 1024)));
    Result result{State::Read, {}, {}};
    // One byte past the limit shows a file that grew while it was read.
    result.bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
    qsizetype have = 0;
    for (;;) {
        if (have == result.bytes.size()) {
            if (have > maxBytes)
                return unreadable(QStringLiteral("over the %1 MiB such a file can be")
                                      .arg(maxBytes / (1024 * 1024)));
            // Growth stops one byte past the limit: with maxBytes 1048576, a full buffer of 1001
            // bytes becomes 6098, and a file of exactly maxBytes still passes.
            result.bytes.resize(std::min<qsizetype>(have * 2 + 4096, maxBytes + 1));
        }
        const ssize_t n =
            ::read(fd, result.bytes.data() + have, static_cast<size_t>(result.bytes.size() - have));
        if (n < 0) {
            if (errno == EINTR) continue;
            return unreadable(systemReason(errno));
        }
        if (n == 0) break;
        have += n;
    }
    // Cuts the unused tail: an unchanged 1000-byte file was read into 1001 bytes.
    result.bytes.resize(have);
    return result;
}
