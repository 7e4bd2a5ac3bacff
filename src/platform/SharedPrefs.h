#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "utilities/Json.h"

class FileRewriter;

// The program's single preference store: one JSON object kept in "prefs.json" in the
// application-support folder, rewritten whole after every set. Creating the store
// starts loading the file on a worker thread; start-up waits a bounded time with
// waitLoading().
class SharedPrefs : public QObject {
    Q_OBJECT
public:
    static SharedPrefs& instance();
    // Drops the store (after its pending writes) so the next instance() builds a fresh
    // one from the data folder in effect then. Tests only.
    static void resetForTests();
    // Tests: runs on the loading thread before the file is read (a slow disk, a large
    // file); null for none. Takes effect for stores created after it.
    static void setBeforeReadingForTests(std::function<void()> hook);

    // The program is quitting: a read still in progress is let go, unapplied, and
    // nothing waits for it. Called when the event loop ends.
    void abandonLoading();

    // The stored value, even a stored null; otherwise defaultValue.
    Json getValue(const QString& key, const Json& defaultValue = Json()) const;
    // Typed reads: the stored value when it has the type, otherwise (absent, null, wrong
    // type from a hand-edited file) defaultValue. getInt takes integers only, getDouble
    // any number.
    qint64 getInt(const QString& key, qint64 defaultValue) const;
    double getDouble(const QString& key, double defaultValue) const;
    bool getBool(const QString& key, bool defaultValue) const;
    QString getString(const QString& key, const QString& defaultValue) const;

    // Stores value under key (in place, or appended) and starts a rewrite; returns
    // without waiting for it.
    void setValue(const QString& key, const Json& value);
    void setInt(const QString& key, qint64 value) { setValue(key, Json(value)); }
    void setDouble(const QString& key, double value) { setValue(key, Json(value)); }
    void setBool(const QString& key, bool value) { setValue(key, Json(value)); }
    void setString(const QString& key, const QString& value) {
        setValue(key, json_util::fromQString(value));
    }

    // The user's name for a cabinet of an amplifier model; none when not renamed.
    std::optional<QString> getCustomCabinetName(const QString& productId, int cabinetIndex) const;
    void setCustomCabinetName(const QString& productId, int cabinetIndex, const QString& name);

    // Calls done once the store has loaded, or after 4 s (20 waits of 200 ms) when it has
    // not; already loaded: done runs at once.
    void waitLoading(std::function<void()> done);

    bool isLoaded() const { return _loaded; }
    // "prefs.json" in the data folder; empty when the platform gives no folder.
    const QString& filePath() const { return _filePath; }
    const Json& values() const { return _values; }

Q_SIGNALS:
    // Loading has ended (also after a failure).
    void loadingFinished();

private:
    SharedPrefs();
    ~SharedPrefs() override;
    void startLoading();
    void finishLoading(std::optional<Json> values, std::map<std::string, std::string> asWritten);
    // Applies change (of the value of key) now and, when the file is still loading, again
    // over its content.
    void change(const std::string& key, std::function<void(Json&)> change);
    QByteArray encode() const;

    QString _filePath;
    bool _loaded = false;
    // The data folder is not ours yet: the load starts once it is.
    bool _awaitingFolder = false;
    Json _values = Json::object();
    // The file's own text of the values this run has not set, where the writer would
    // spell them otherwise (1e12 for 1000000000000.0): written back as they were.
    std::map<std::string, std::string> _asWritten;
    // Changes made before loading ended, in order: replayed over the file's content so a
    // set made during start-up neither wipes the user's other preferences nor is lost.
    std::vector<std::function<void(Json&)>> _changesWhileLoading;
    std::unique_ptr<FileRewriter> _rewriter;
    std::shared_ptr<int> _alive;
    struct Loading {
        std::mutex mutex;
        bool abandoned = false;
    };
    std::shared_ptr<Loading> _loading;
};
