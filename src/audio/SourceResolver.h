#pragma once

#include <QString>
#include <functional>

#include "utilities/Async.h"

// Turns a stored track path into an address the player can open: "yt:<id>" through the
// video-site client (one manifest request per id and run), "iosbm:<bookmark>" through
// the audio picker, anything else unchanged.
class SourceResolver {
public:
    // Names one asker's wait for a video's lookup, so that it can give up; 0 names none
    // (the answer has come already, or never needed a lookup).
    using Ticket = quint64;

    static Ticket getSourceUrl(const QString& path, ResultCallback<QString> done);

    // Opens an address with a player or decoder and says whether it worked.
    using Opener = std::function<void(const QString& address, StatusCallback opened)>;
    // Resolves path and opens the address with open; done gets the address that opened.
    // A video's stream address expires after some hours while the cache keeps it for
    // the run, so when a cached one fails to open the video is looked up once more and
    // opened again before the failure is passed on.
    static void openSource(const QString& path, Opener open, ResultCallback<QString> done);

    // The stream address of a video id, looked up once per run and shared with the
    // previews of the online search.
    static Ticket getYoutubeUrlFromId(const QString& id, ResultCallback<QString> done);
    // The asker of ticket no longer waits: its callback is never called. When no one
    // else waits for that video, its lookup is stopped (a hanging yt-dlp run is killed).
    static void giveUp(Ticket ticket);
    static void addToCache(const QString& id, const QString& url);
    static QString getFromCache(const QString& id);  // empty when not cached

    static void resetForTests();
};
