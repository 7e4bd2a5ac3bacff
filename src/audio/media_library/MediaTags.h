#pragma once

#include <QString>

// The tags of one song as the tags module reads them; empty where the file has none.
struct MediaTags {
    QString title;
    QString artist;
    QString album;
    // "3" or "3/12".
    QString trackNumber;
    QString albumArtist;
};

// The tags module (TagLib), loaded by the first scan so that TagLib stays out of the
// program's start-up. It has no link to the program: this header is all it shares.
// Its entry reads the file at path into tags; false when it cannot be read.
#define TONEWELL_TAGS_MODULE_FILE "libtonewell_tags.so"
#define TONEWELL_TAGS_ENTRY "tonewellReadTags"
using ReadTagsFn = bool (*)(const QString& path, MediaTags* tags);
