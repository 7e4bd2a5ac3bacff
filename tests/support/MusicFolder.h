#pragma once

#include <fileref.h>
#include <tag.h>
#include <tpropertymap.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "support/SilentAudioFiles.h"
#include "support/WavFile.h"

// Short tagged songs in a folder, the way a music collection looks to the media library.
namespace music {

struct Song {
    QString file;  // relative to the folder
    QString title;
    QString artist;  // empty: no artist tag
    QString album;
    unsigned track = 0;
    QString albumArtist;  // empty: no album artist tag
};

inline TagLib::String tagText(const QString& s) {
    return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8);
}

// A 50 ms tone with the song's tags (only those that are not empty); an MP3, Ogg or
// FLAC file name gets a silent file of that format instead.
inline bool write(const QString& folder, const Song& song) {
    const QString path = QDir(folder).filePath(song.file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray silent = silent_audio::forPath(path);
    if (silent.isEmpty()) {
        if (!wav::writeSine(path, 440, 0.05)) return false;
    } else {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(silent) != silent.size()) return false;
    }
    TagLib::FileRef ref(QFile::encodeName(path).constData(), false);
    if (ref.isNull() || !ref.tag()) return false;
    TagLib::Tag* tag = ref.tag();
    if (!song.title.isEmpty()) tag->setTitle(tagText(song.title));
    if (!song.artist.isEmpty()) tag->setArtist(tagText(song.artist));
    if (!song.album.isEmpty()) tag->setAlbum(tagText(song.album));
    if (song.track) tag->setTrack(song.track);
    if (!song.albumArtist.isEmpty()) {
        TagLib::PropertyMap props = ref.file()->properties();
        props.replace("ALBUMARTIST", TagLib::StringList(tagText(song.albumArtist)));
        ref.file()->setProperties(props);
    }
    return ref.save();
}

inline bool writeAll(const QString& folder, std::initializer_list<Song> songs) {
    for (const Song& s : songs)
        if (!write(folder, s)) return false;
    return true;
}

}  // namespace music
