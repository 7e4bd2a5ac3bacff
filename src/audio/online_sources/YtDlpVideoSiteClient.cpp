/*
 * Answers searches and manifest lookups by starting one yt-dlp process per request and reading the
 * JSON it prints. search and getManifest build the arguments and give run a callback. The time
 * limit, the output limit and a cancel only mark the Run and kill the process; the finished
 * handler then picks the answer from those marks. finish takes the Run out of _running before
 * calling back, so a request is answered at most once. A program that cannot be started reaches
 * finish from errorOccurred instead.
 */
#include "audio/online_sources/YtDlpVideoSiteClient.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>

#include "audio/online_sources/YoutubeSource.h"
#include "utilities/DebugPrint.h"
#include "utilities/Json.h"
#include "utilities/Scheduler.h"

namespace {

const QString kName = QStringLiteral("yt-dlp");
// Only the end of the error output is wanted: its last line is the message.
constexpr qsizetype kKeptErrorBytes = 64 * 1024;
// Counted in characters of the decoded line; the ellipsis comes on top.
constexpr qsizetype kLongestMessage = 300;

// Kilobits per second as yt-dlp gives them, in bits per second; 0 when unknown.
qint64 bitrateOf(const Json& format) {
    // The first usable field wins: an abr of 129.5 gives 129500, and tbr is read only when abr is
    // missing or out of range.
    for (const char* key : {"abr", "tbr"}) {
        const Json* v = json_util::find(format, key);
        const auto kbps = v ? json_util::toNumber(*v) : std::nullopt;
        // The range is checked before rounding, since llround has no defined result for NaN or for
        // values its type cannot hold.
        if (kbps && std::isfinite(*kbps) && *kbps > 0 && *kbps < 1e9)
            return qint64(std::llround(*kbps * 1000.0));
    }
    return 0;
}

// A stream the player can open on its own: sound only, fetched whole over http(s)
// (not segmented, not a playlist).
bool isProgressiveAudioOnly(const Json& format) {
    const QString video = json_util::getString(format, "vcodec", QString());
    const QString audio = json_util::getString(format, "acodec", QString());
    const QString protocol = json_util::getString(format, "protocol", QString());
    // vcodec has to say "none" outright: an empty one does not prove that the stream has no
    // picture.
    return video == QLatin1String("none") && !audio.isEmpty() && audio != QLatin1String("none") &&
           (protocol == QLatin1String("https") || protocol == QLatin1String("http"));
}

QString mimeTypeOf(const QString& ext) {
    // getHighestBitrateMP4 compares with "audio/mp4", so an m4a stream left as "audio/m4a" would
    // never be preferred there. Other extensions are used as they are: webm gives "audio/webm".
    if (ext == QLatin1String("m4a")) return QStringLiteral("audio/mp4");
    return QStringLiteral("audio/") + ext;
}

std::optional<Json> parseAnswer(const QByteArray& json, QString* error) {
    QString why;
    auto parsed = json_util::parse(json, &why);
    // Valid JSON that is not an object, such as a bare list, is refused as well.
    if (!parsed || !parsed->is_object()) {
        // The parser's words are for the debug output; the user learns what failed.
        debugPrint(QStringLiteral("yt-dlp's answer is not JSON") +
                   (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        *error = QStringLiteral("yt-dlp's answer could not be read");
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

// What one process has written so far, and why it was stopped if it was. The handlers and the
// timer share it, so it stays valid for them after finish has taken it out of _running.
struct YtDlpVideoSiteClient::Run {
    QByteArray out;
    QByteArray err;
    bool tooLarge = false;
    bool timedOut = false;
    bool search = false;
    QString videoId;
    // Why the run was killed on request; empty while it was not.
    QString cancelled;
    TimerHandle timer;
    std::function<void(const Result<QByteArray>&)> done;
};

YtDlpVideoSiteClient::YtDlpVideoSiteClient(QString program, QObject* parent)
    : QObject(parent), _program(std::move(program)) {}

YtDlpVideoSiteClient::~YtDlpVideoSiteClient() {
    if (&VideoSiteClient::instance() == this) VideoSiteClient::setInstance(nullptr);
    const auto running = std::move(_running);
    for (auto it = running.begin(); it != running.end(); ++it) {
        QProcess* p = it.key();
        // The timer's function holds the bare process pointer, which is deleted below.
        it.value()->timer.cancel();
        // Cut off before the kill, because waitForFinished can emit finished, and its handler
        // would then work on a client being destroyed. The callbacks of these runs are dropped
        // without an answer.
        p->disconnect(this);
        p->kill();
        // Killed at once; waiting reaps it so no zombie outlives the client.
        p->waitForFinished(1000);
        delete p;
    }
}

QString YtDlpVideoSiteClient::findProgram() {
    return QStandardPaths::findExecutable(kName);
}

void YtDlpVideoSiteClient::installIfFound(QObject* owner) {
    const QString program = findProgram();
    if (program.isEmpty()) {
        debugPrint(QStringLiteral("No yt-dlp on PATH: the video site is not available"));
        return;
    }
    // setInstance takes no ownership: owner deletes the client as its child, and the client's
    // destructor then takes it out of use.
    VideoSiteClient::setInstance(new YtDlpVideoSiteClient(program, owner));
}

void YtDlpVideoSiteClient::installOnFirstUse(QObject* owner) {
    // The installer is stored and may run after owner is gone; it then does nothing.
    QPointer<QObject> guard(owner);
    VideoSiteClient::installOnFirstUse([guard] {
        if (guard) installIfFound(guard.data());
    });
}

QStringList YtDlpVideoSiteClient::searchArguments(const QString& query) {
    // The prefix asks for ten results and also keeps typed text from being read as an option: the
    // query "-x blues" becomes the single argument "ytsearch10:-x blues". --flat-playlist lists
    // the videos without looking each one up.
    return {QStringLiteral("--ignore-config"), QStringLiteral("--flat-playlist"),
            QStringLiteral("-J"), QStringLiteral("ytsearch10:") + query};
}

QStringList YtDlpVideoSiteClient::manifestArguments(const QString& videoId) {
    // A video id may begin with "-", which isVideoId allows, so "--" ends the options before it.
    return {QStringLiteral("--ignore-config"), QStringLiteral("--no-playlist"),
            QStringLiteral("-J"), QStringLiteral("--"), videoId};
}

Result<std::vector<VideoSearchResult>> YtDlpVideoSiteClient::readSearch(const QByteArray& json) {
    using R = Result<std::vector<VideoSearchResult>>;
    QString error;
    const auto answer = parseAnswer(json, &error);
    if (!answer) return R::failure(error);
    const Json* entries = json_util::find(*answer, "entries");
    // An empty list of entries is a success without results; only an answer with no list at all
    // fails.
    if (!entries || !entries->is_array())
        return R::failure(QStringLiteral("yt-dlp's answer has no search results"));
    std::vector<VideoSearchResult> out;
    for (const Json& e : *entries) {
        if (!e.is_object()) continue;
        VideoSearchResult v;
        // The video source keeps only well-formed ids.
        v.id = json_util::getString(e, "id", QString());
        v.title = json_util::getString(e, "title", QString());
        v.author = json_util::getString(e, "uploader", QString());
        if (v.author.isEmpty()) v.author = json_util::getString(e, "channel", QString());
        out.push_back(std::move(v));
    }
    return R::success(std::move(out));
}

Result<VideoStreamManifest> YtDlpVideoSiteClient::readManifest(const QByteArray& json) {
    using R = Result<VideoStreamManifest>;
    QString error;
    const auto answer = parseAnswer(json, &error);
    if (!answer) return R::failure(error);
    VideoStreamManifest out;
    const Json* formats = json_util::find(*answer, "formats");
    // Unlike a search without entries, this is no failure: the manifest stays empty, and
    // getHighestBitrateMP4 has its own reason for that case.
    if (!formats || !formats->is_array()) return R::success(out);
    for (const Json& f : *formats) {
        if (!f.is_object() || !isProgressiveAudioOnly(f)) continue;
        VideoAudioStream s;
        s.url = json_util::getString(f, "url", QString());
        const QString ext = json_util::getString(f, "ext", QString());
        if (s.url.isEmpty() || ext.isEmpty()) continue;
        s.mimeType = mimeTypeOf(ext);
        s.bitrate = bitrateOf(f);
        out.audioOnly.push_back(std::move(s));
    }
    return R::success(std::move(out));
}

QString YtDlpVideoSiteClient::lastLine(const QByteArray& errorOutput) {
    // Output that ends in a newline leaves an empty last piece, so the walk goes backwards past
    // blank lines. A warning line, an error line and a blank one give the error line; output with
    // nothing but blanks gives an empty text.
    const QList<QByteArray> lines = errorOutput.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromUtf8(*it).trimmed();
        if (line.isEmpty()) continue;
        return line.size() > kLongestMessage ? line.left(kLongestMessage) + QStringLiteral("…")
                                             : line;
    }
    return {};
}

void YtDlpVideoSiteClient::getManifest(const QString& videoId,
                                       ResultCallback<VideoStreamManifest> done) {
    // Checked before a process is started, since the id goes on its command line. The message
    // quotes at most 40 characters, as a malformed id can have any length.
    if (!YoutubeSource::isVideoId(videoId)) {
        if (done)
            done(Result<VideoStreamManifest>::failure(QStringLiteral("Not a video id: ") +
                                                      videoId.left(40)));
        return;
    }
    run(
        manifestArguments(videoId),
        [done = std::move(done)](const Result<QByteArray>& r) {
            if (!done) return;
            if (!r.ok() || !r.value) return done(Result<VideoStreamManifest>::failure(r.error));
            done(readManifest(*r.value));
        },
        false, videoId);
}

void YtDlpVideoSiteClient::search(const QString& query,
                                  ResultCallback<std::vector<VideoSearchResult>> done) {
    run(
        searchArguments(query),
        [done = std::move(done)](const Result<QByteArray>& r) {
            if (!done) return;
            if (!r.ok() || !r.value)
                return done(Result<std::vector<VideoSearchResult>>::failure(r.error));
            done(readSearch(*r.value));
        },
        true);
}

void YtDlpVideoSiteClient::cancelSearches() {
    cancelRuns([](const Run& r) { return r.search; }, QStringLiteral("The search was cancelled"));
}

void YtDlpVideoSiteClient::cancelManifest(const QString& videoId) {
    cancelRuns([&videoId](const Run& r) { return !r.search && r.videoId == videoId; },
               QStringLiteral("The lookup was cancelled"));
}

void YtDlpVideoSiteClient::cancelRuns(const std::function<bool(const Run&)>& which,
                                      const QString& reason) {
    for (auto it = _running.cbegin(); it != _running.cend(); ++it) {
        // A run that is already cancelled keeps its first reason.
        if (!it.value()->cancelled.isEmpty() || !which(*it.value())) continue;
        it.value()->cancelled = reason;
        // The run stays in _running until its finished signal arrives, so this loop does not
        // change the map it walks.
        it.key()->kill();
    }
}

void YtDlpVideoSiteClient::run(const QStringList& arguments,
                               std::function<void(const Result<QByteArray>&)> done, bool search,
                               const QString& videoId) {
    auto* p = new QProcess(this);
    p->setProgram(_program);
    p->setArguments(arguments);
    // With no input to read, a program that asks a question meets the end of the input instead of
    // waiting for the time limit.
    p->setStandardInputFile(QProcess::nullDevice());
    auto run = std::make_shared<Run>();
    run->done = std::move(done);
    run->search = search;
    run->videoId = videoId;
    // Entered before start(), because finish answers only the runs it finds here, and a failure to
    // start may be reported while start() is still running.
    _running.insert(p, run);

    connect(p, &QProcess::readyReadStandardOutput, this, [p, run] {
        // Output that still arrives after the kill is read and thrown away, so it cannot pile up.
        if (run->tooLarge) return (void)p->readAllStandardOutput();
        run->out += p->readAllStandardOutput();
        // An answer of exactly kLargestOutput bytes still passes.
        if (run->out.size() <= kLargestOutput) return;
        run->tooLarge = true;
        run->out.clear();
        p->kill();
    });
    connect(p, &QProcess::readyReadStandardError, this, [p, run] {
        run->err += p->readAllStandardError();
        if (run->err.size() > kKeptErrorBytes)
            run->err.remove(0, run->err.size() - kKeptErrorBytes);
    });
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;  // the others end in finished()
        // No finished signal follows a failed start, so the request has to be answered here.
        finish(p, Result<QByteArray>::failure(QStringLiteral("yt-dlp could not be started: ") +
                                              p->errorString()));
    });
    connect(p, &QProcess::finished, this, [this, p, run](int code, QProcess::ExitStatus status) {
        // Picks up what is still unread at the end, without which the JSON could be cut short.
        run->out += p->readAllStandardOutput();
        run->err += p->readAllStandardError();
        const QString said = lastLine(run->err);
        // The marks are looked at before the exit status, because a killed process also ends
        // abnormally and would be reported as "yt-dlp stopped". Cancelling ranks first, so a run
        // cancelled after its time ran out still gives the cancel reason.
        if (!run->cancelled.isEmpty())
            return finish(p, Result<QByteArray>::failure(run->cancelled));
        if (run->timedOut)
            return finish(
                p, Result<QByteArray>::failure(
                       QStringLiteral("yt-dlp did not answer within %1 s").arg(kTimeoutMs / 1000)));
        if (run->tooLarge)
            return finish(
                p, Result<QByteArray>::failure(QStringLiteral("yt-dlp's answer is too large")));
        // The program's own last error line is preferred; the general words serve only when it
        // wrote none.
        if (status != QProcess::NormalExit)
            return finish(p, Result<QByteArray>::failure(
                                 said.isEmpty() ? QStringLiteral("yt-dlp stopped") : said));
        if (code != 0)
            return finish(
                p, Result<QByteArray>::failure(
                       said.isEmpty() ? QStringLiteral("yt-dlp ended with exit code %1").arg(code)
                                      : said));
        finish(p, Result<QByteArray>::success(run->out));
    });
    // Limits the whole run, however steadily output arrives. It is set before start(), so a finish
    // called from there has a timer to cancel.
    run->timer = Scheduler::instance().singleShot(kTimeoutMs, [p, run] {
        run->timedOut = true;
        p->kill();
    });
    p->start();
}

void YtDlpVideoSiteClient::finish(QProcess* process, const Result<QByteArray>& result) {
    // take gives a null pointer for a process already dealt with, which makes a second call
    // harmless to the request.
    const auto run = _running.take(process);
    if (!run) return;
    run->timer.cancel();
    process->disconnect(this);
    // finish is called from the process's own signals, so the object must outlive the current
    // call.
    process->deleteLater();
    // Called last, when the run is out of _running, so a callback that starts or cancels requests
    // does not meet this one again.
    if (run->done) run->done(result);
}
