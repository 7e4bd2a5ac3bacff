#include "audio/media_library/taglib/TagFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

// Up to size bytes of the file at offset; fewer only at its end or on an error, or
// past what one byte vector holds.
TagLib::ByteVector readAt(int fd, long offset, long size) {
    const long want = std::min<long>(size, std::numeric_limits<unsigned int>::max());
    TagLib::ByteVector out(static_cast<unsigned int>(want));
    long got = 0;
    while (got < want) {
        const ssize_t n = ::pread(fd, out.data() + got, size_t(want - got), offset + got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    out.resize(static_cast<unsigned int>(got));
    return out;
}

}  // namespace

TagFileStream::TagFileStream(const char* path) : _name(path) {
    _fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (_fd < 0) return;
    struct stat st;
    if (::fstat(_fd, &st) != 0) {
        ::close(_fd);
        _fd = -1;
        return;
    }
    _length = long(st.st_size);
}

TagFileStream::~TagFileStream() {
    if (_fd >= 0) ::close(_fd);
}

TagLib::ByteVector TagFileStream::readBlock(unsigned long length) {
    if (_fd < 0 || length == 0 || _position >= _length) return {};
    // Never more than the file holds: a damaged header can ask for gigabytes.
    const long size =
        long(std::min<unsigned long>(length, static_cast<unsigned long>(_length - _position)));
    TagLib::ByteVector out;
    if (size > kReadAhead) {
        out = readAt(_fd, _position, size);
    } else {
        const long blockEnd = _blockStart + long(_block.size());
        if (_position < _blockStart || _position + size > blockEnd) {
            // Near the end the block is the file's last bytes, so the tag blocks read
            // backwards from the end (ID3v1, APE) come in one read, and a small file is
            // read whole at once.
            _blockStart = std::min(_position, std::max(0L, _length - kReadAhead));
            // No more than the file holds: a read past its end would only cost a call.
            _block = readAt(_fd, _blockStart, std::min(kReadAhead, _length - _blockStart));
        }
        const long offset = _position - _blockStart;
        // Fewer bytes than asked only when the file shrank since it was opened.
        const long available = std::max(0L, std::min(size, long(_block.size()) - offset));
        out = _block.mid(static_cast<unsigned int>(offset), static_cast<unsigned int>(available));
    }
    _position += long(out.size());
    return out;
}

void TagFileStream::seek(long offset, Position p) {
    if (_fd < 0) return;
    const long base = p == Beginning ? 0 : p == Current ? _position : _length;
    long target;
    // Before the start (or past what a position can hold) the position stays, as a
    // failed seek of the system leaves it.
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return;
    _position = target;
}
