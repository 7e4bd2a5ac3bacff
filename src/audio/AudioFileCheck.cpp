#include "audio/AudioFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "audio/MpegAudioFrames.h"
#include "utilities/Wording.h"

namespace {

// Enough for the containers' signatures and for an MP3 frame behind a little padding.
constexpr qsizetype kSignatureBytes = 4 * 1024;
constexpr qsizetype kHeadBytes = 16 * 1024;
// An MP3 behind more bytes that are no frames is looked for as the player finds it: a
// run of frames further on, or in the middle of the file.
constexpr qsizetype kFarHeadBytes = 1024 * 1024;
constexpr qsizetype kMiddleBytes = 64 * 1024;
constexpr int kFrameRun = 4;

bool startsWith(const QByteArray& b, qsizetype at, const char* magic) {
    const auto n = qsizetype(std::strlen(magic));
    return b.size() >= at + n && std::memcmp(b.constData() + at, magic, size_t(n)) == 0;
}

quint32 le32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// An MPEG audio frame header (MP3 and its kin) or an ADTS one (raw AAC).
bool isFrameHeader(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const int version = (p[1] >> 3) & 3;
    const int layer = (p[1] >> 1) & 3;
    if (layer == 0) return (p[1] & 0xF6) == 0xF0;  // ADTS
    const int bitrate = p[2] >> 4;
    const int rate = (p[2] >> 2) & 3;
    return version != 1 && bitrate != 15 && rate != 3;
}

bool hasMpegFrame(const QByteArray& b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    for (qsizetype i = 0; i + 3 < b.size(); ++i)
        if (isFrameHeader(p + i)) return true;
    return false;
}

bool hasFrameRun(const QByteArray& b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    return mpeg_audio::findFrameRun(p, b.size(), 0, kFrameRun) >= 0;
}

// A RIFF WAVE needs its format chunk before any sound; one cut off before it, or with
// a format too short to say anything, cannot be played. Chunks past what was read are
// given the benefit of the doubt.
bool wavHasFormat(const QByteArray& b, qint64 fileSize) {
    qint64 at = 12;
    while (at + 8 <= b.size()) {
        const quint32 size = le32(b, at + 4);
        if (startsWith(b, at, "fmt ")) return size >= 16 && at + 8 + 16 <= fileSize;
        // Chunks are padded to an even length.
        at += 8 + qint64(size) + qint64(size & 1);
    }
    return at + 8 + 16 <= fileSize && b.size() < fileSize;
}

enum class Kind { audio, damagedWav, unknown };

Kind kindOf(const QByteArray& b, qint64 fileSize) {
    if ((startsWith(b, 0, "RIFF") || startsWith(b, 0, "RF64") || startsWith(b, 0, "BW64")) &&
        startsWith(b, 8, "WAVE"))
        return wavHasFormat(b, fileSize) ? Kind::audio : Kind::damagedWav;
    static const char* const containers[] = {
        "ID3",                               // MP3 (and others) behind an ID3v2 tag
        "fLaC",                              // FLAC
        "OggS",                              // Ogg: Vorbis, Opus, FLAC, Speex
        "MAC ",                              // Monkey's Audio
        "wvpk",                              // WavPack
        "MPCK",                              // Musepack SV8
        "MP+",                               // Musepack SV7
        "\x1A\x45\xDF\xA3",                  // Matroska / WebM audio
        "\x30\x26\xB2\x75\x8E\x66\xCF\x11",  // ASF (WMA)
        "caff",                              // Core Audio
    };
    for (const char* magic : containers)
        if (startsWith(b, 0, magic)) return Kind::audio;
    if (startsWith(b, 4, "ftyp")) return Kind::audio;  // MP4 / M4A
    if (startsWith(b, 0, "FORM") && (startsWith(b, 8, "AIFF") || startsWith(b, 8, "AIFC")))
        return Kind::audio;
    if (hasMpegFrame(b)) return Kind::audio;
    return Kind::unknown;
}

}  // namespace

QString AudioFileCheck::localPath(const QString& pathOrUri) {
    if (pathOrUri.startsWith(QLatin1String("file:"))) return QUrl(pathOrUri).toLocalFile();
    if (pathOrUri.startsWith(u'/')) return pathOrUri;
    return {};
}

QString AudioFileCheck::whyNotAudio(const QString& pathOrUri) {
    const QString path = localPath(pathOrUri);
    if (path.isEmpty()) return {};
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: a pipe in the song's place would otherwise wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return QStringLiteral("the file is not there");
        return QStringLiteral("it cannot be read (%1)").arg(systemReason(error));
    }
    struct stat st {};
    QByteArray head;
    int readError = 0;
    // Reads on to size bytes from the start, whatever came already.
    auto readTo = [&](qsizetype size) {
        qsizetype got = head.size();
        head.resize(size);
        while (got < head.size()) {
            const ssize_t n = ::read(fd, head.data() + got, size_t(head.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) readError = errno;
            if (n <= 0) break;
            got += n;
        }
        head.resize(got);
    };
    Kind kind = Kind::unknown;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The signatures sit in the first bytes; only an MP3 without a tag may need the
        // longer look for its first frame.
        readTo(kSignatureBytes);
        kind = kindOf(head, st.st_size);
        if (kind == Kind::unknown && head.size() == kSignatureBytes) {
            readTo(kHeadBytes);
            kind = kindOf(head, st.st_size);
        }
        if (kind == Kind::unknown && head.size() == kHeadBytes) {
            readTo(kFarHeadBytes);
            if (hasFrameRun(head)) kind = Kind::audio;
        }
        if (kind == Kind::unknown && st.st_size > kFarHeadBytes) {
            QByteArray middle(kMiddleBytes, '\0');
            const ssize_t n = ::pread(fd, middle.data(), size_t(middle.size()), st.st_size / 2);
            if (n > 0 && hasFrameRun(middle.left(n))) kind = Kind::audio;
        }
    }
    ::close(fd);
    if (!S_ISREG(st.st_mode)) return QStringLiteral("it is not a file");
    if (readError) return QStringLiteral("it cannot be read (%1)").arg(systemReason(readError));
    if (head.isEmpty()) return QStringLiteral("the file is empty");
    switch (kind) {
        case Kind::audio:
            return {};
        case Kind::damagedWav:
            return QStringLiteral("it is a damaged WAV file");
        case Kind::unknown:
            break;
    }
    return QStringLiteral("it is not an audio file");
}
