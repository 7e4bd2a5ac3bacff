#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "audio/online_sources/VideoSiteClient.h"

class QProcess;

// The video site through the platform's yt-dlp program, found on PATH and never bundled:
// the site changes often and its users keep the program current themselves. Every
// request runs the program once with an argument list (never a shell), on the event
// loop; a run that does not end within kTimeoutMs is killed, and one whose answer grows
// past kLargestOutput is killed too. Running requests are killed when the client goes,
// and their callbacks are not called.
class YtDlpVideoSiteClient final : public QObject, public VideoSiteClient {
public:
    // A manifest takes yt-dlp a few seconds; a minute means it is stuck.
    static constexpr qint64 kTimeoutMs = 60000;
    // A manifest with every format is a few megabytes at most.
    static constexpr qint64 kLargestOutput = 32 * 1024 * 1024;

    explicit YtDlpVideoSiteClient(QString program, QObject* parent = nullptr);
    ~YtDlpVideoSiteClient() override;

    void getManifest(const QString& videoId, ResultCallback<VideoStreamManifest> done) override;
    void search(const QString& query, ResultCallback<std::vector<VideoSearchResult>> done) override;
    // Kills the searches' runs of yt-dlp; a hanging one would otherwise run on until its
    // time is up.
    void cancelSearches() override;
    // Kills the runs reading videoId's manifest (a preview given up).
    void cancelManifest(const QString& videoId) override;

    // "yt-dlp" on PATH, or the empty text when there is none.
    static QString findProgram();
    // Installs a client owned by owner when yt-dlp is on PATH; otherwise the null client
    // stays and the video site says it has none.
    static void installIfFound(QObject* owner);
    // installIfFound when the video site is first used, not now.
    static void installOnFirstUse(QObject* owner);

    // The query is only ever the text of the one search argument, so nothing typed can
    // read as an option.
    static QStringList searchArguments(const QString& query);
    // The id follows "--" for the same reason (ids may begin with "-").
    static QStringList manifestArguments(const QString& videoId);
    // What yt-dlp printed, read as search results or as a stream manifest.
    static Result<std::vector<VideoSearchResult>> readSearch(const QByteArray& json);
    static Result<VideoStreamManifest> readManifest(const QByteArray& json);
    // The last non-empty line of what yt-dlp wrote to its error output, kept short.
    static QString lastLine(const QByteArray& errorOutput);

private:
    struct Run;
    // A run for a search, or for the manifest of videoId.
    void run(const QStringList& arguments, std::function<void(const Result<QByteArray>&)> done,
             bool search, const QString& videoId = QString());
    void cancelRuns(const std::function<bool(const Run&)>& which, const QString& reason);
    void finish(QProcess* process, const Result<QByteArray>& result);

    QString _program;
    QHash<QProcess*, std::shared_ptr<Run>> _running;
};
