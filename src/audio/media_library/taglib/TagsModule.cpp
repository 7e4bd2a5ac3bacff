// The tags module's one entry point: the tags of one song, read with TagLib.

#include <fileref.h>
#include <tpropertymap.h>

#include <QFile>
#include <QtGlobal>

#include "audio/media_library/MediaTags.h"
#include "audio/media_library/taglib/TagFileStream.h"

namespace {

QString text(const TagLib::String& s) {
    return QString::fromUtf8(s.toCString(true)).trimmed();
}

}  // namespace

extern "C" Q_DECL_EXPORT bool tonewellReadTags(const QString& path, MediaTags* tags) {
    // One open per file, tags only: the audio properties cost a walk through the file.
    // TagLib picks the format by the name's suffix, as it does when given the path.
    TagFileStream stream(QFile::encodeName(path).constData());
    // An empty file is no song, though TagLib, not reading the audio, takes it for one:
    // listed, it would stop a setlist that reaches it.
    if (!stream.isOpen() || stream.length() <= 0) return false;
    TagLib::FileRef ref(&stream, false);
    if (ref.isNull()) return false;
    // The property map holds every tag block of the file; tag() does not (in a WAV file
    // it is only the ID3 block, so the RIFF INFO titles most tools write are missed).
    const TagLib::PropertyMap props = ref.file()->properties();
    auto first = [&props](const char* key) {
        const auto it = props.find(key);
        return it == props.end() || it->second.isEmpty() ? QString() : text(it->second.front());
    };
    tags->title = first("TITLE");
    tags->artist = first("ARTIST");
    tags->album = first("ALBUM");
    tags->trackNumber = first("TRACKNUMBER");
    tags->albumArtist = first("ALBUMARTIST");
    return true;
}
