#pragma once

#include <QString>

#include "utilities/Async.h"

// Turns a stored track path into an address the player can open: "yt:<id>" through the
// video-site client (one manifest request per id and run), "iosbm:<bookmark>" through
// the audio picker, anything else unchanged.
class SourceResolver {
public:
    static void getSourceUrl(const QString& path, ResultCallback<QString> done);

    // The stream address of a video id, looked up once per run and shared with the
    // previews of the online search.
    static void getYoutubeUrlFromId(const QString& id, ResultCallback<QString> done);
    static void addToCache(const QString& id, const QString& url);
    static QString getFromCache(const QString& id);  // empty when not cached

    static void resetForTests();
};
