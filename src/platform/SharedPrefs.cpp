#include "platform/SharedPrefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include "platform/DataFileReader.h"
#include "platform/DataFolderGate.h"
#include "platform/FileRewriter.h"
#include "platform/KeepAwake.h"
#include "platform/PlatformUtils.h"
#include "platform/PrefKeys.h"
#include "utilities/DebugPrint.h"
#include "utilities/NameLength.h"
#include "utilities/Scheduler.h"

namespace {

SharedPrefs* g_instance = nullptr;

constexpr int kWaitStepMs = 200;
constexpr int kMaxWaits = 20;

std::string key8(const QString& key) {
    return key.toStdString();
}

// What reading the file gave: its object, or why it must be set aside.
struct PrefsRead {
    std::optional<Json> values;
    QString unreadable;  // empty when there was no file or it was read
    std::map<std::string, std::string> asWritten;
};

// The members whose text the writer would change; of a key written twice, the last one,
// whose value the store holds.
std::map<std::string, std::string> spelledOtherwise(const QByteArray& bytes, const Json& values) {
    std::map<std::string, std::string> out;
    for (const auto& [writtenKey, text] :
         json_util::memberTexts(std::string_view(bytes.constData(), size_t(bytes.size())))) {
        std::string key = json_util::keyOf(writtenKey);
        const Json* value = json_util::find(values, key.c_str());
        if (value && json_util::dump(*value) != text)
            out[std::move(key)] = std::string(text);
        else
            out.erase(key);
    }
    return out;
}

PrefsRead readPrefsFile(const QString& path) {
    const DataFileReader::Result file = DataFileReader::read(path, DataFileReader::kSettingsLimit);
    if (file.state == DataFileReader::State::Missing) return {};
    if (file.state == DataFileReader::State::Unreadable) return {std::nullopt, file.reason};
    QString reason;
    // A number out of range costs the value that holds it, not the file.
    std::optional<Json> parsed =
        json_util::parse(file.bytes, &reason, json_util::OutOfRange::markUnreadable);
    if (parsed && parsed->is_object()) {
        for (auto it = parsed->begin(); it != parsed->end(); ++it) {
            if (!json_util::holdsUnreadable(*it)) continue;
            // Read as its default; its text stays in the file until the key is set.
            debugPrint(QStringLiteral("prefs.json: \"%1\" holds a number out of range; its "
                                      "default is used")
                           .arg(QString::fromStdString(it.key())));
            *it = Json(Json::value_t::discarded);
        }
        std::map<std::string, std::string> asWritten = spelledOtherwise(file.bytes, *parsed);
        return {std::move(parsed), {}, std::move(asWritten)};
    }
    return {std::nullopt, parsed ? QStringLiteral("the top level is not an object") : reason};
}

// The file is read on a pool of its own, which nothing waits for at exit: a program
// that quits while the file is still being read no longer wants what it holds.
QThreadPool& loadingPool() {
    static QThreadPool* pool = new QThreadPool();
    return *pool;
}

std::function<void()> g_beforeReading;

}  // namespace

SharedPrefs& SharedPrefs::instance() {
    if (!g_instance) {
        g_instance = new SharedPrefs();
        g_instance->startLoading();
    }
    return *g_instance;
}

void SharedPrefs::resetForTests() {
    if (!g_instance) return;
    loadingPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    FileRewriter::waitAllIdle();
    FileRewriter::releaseHeldForTests();
    delete g_instance;
    g_instance = nullptr;
}

SharedPrefs::SharedPrefs()
    : _alive(std::make_shared<int>(0)), _loading(std::make_shared<Loading>()) {
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SharedPrefs::abandonLoading);
}

void SharedPrefs::abandonLoading() {
    std::lock_guard<std::mutex> lock(_loading->mutex);
    _loading->abandoned = true;
}

void SharedPrefs::setBeforeReadingForTests(std::function<void()> hook) {
    g_beforeReading = std::move(hook);
}

SharedPrefs::~SharedPrefs() {
    if (!_changesWhileLoading.empty()) FileRewriter::noteChangesAwaitingRead(-1);
}

void SharedPrefs::startLoading() {
    if (!DataFolderGate::isOpen()) {
        _awaitingFolder = true;
        std::weak_ptr<int> alive = _alive;
        DataFolderGate::whenOpen([this, alive] {
            if (alive.expired()) return;
            _awaitingFolder = false;
            startLoading();
        });
        return;
    }
    const std::optional<QString> dir = PlatformUtils::getAppDataDirectory();
    if (!dir) {
        // No folder: the store lives in memory for the run and never counts as loaded.
        debugPrint(
            QStringLiteral("No application data folder; preferences are kept in memory only"));
        return;
    }
    _filePath = QDir(*dir).filePath(QStringLiteral("prefs.json"));
    _rewriter = std::make_unique<FileRewriter>(_filePath, [this] { return encode(); });
    _rewriter->setMaxBytes(DataFileReader::kSettingsLimit);
    std::weak_ptr<int> alive = _alive;
    const QString path = _filePath;
    std::shared_ptr<Loading> loading = _loading;
    loadingPool().start([this, alive, path, loading, hook = g_beforeReading]() {
        if (hook) hook();
        PrefsRead read = readPrefsFile(path);
        // Past this point the read touches what the program shares; a program that has
        // begun to quit has let it go.
        std::lock_guard<std::mutex> lock(loading->mutex);
        if (loading->abandoned) return;
        if (!read.unreadable.isEmpty())
            FileRewriter::setAside(path, read.unreadable, QStringLiteral("The settings file"));
        auto result = std::make_shared<PrefsRead>(std::move(read));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, result]() {
                if (alive.expired()) return;
                finishLoading(std::move(result->values), std::move(result->asWritten));
            },
            Qt::QueuedConnection);
    });
}

void SharedPrefs::finishLoading(std::optional<Json> values,
                                std::map<std::string, std::string> asWritten) {
    _values = values ? std::move(*values) : Json::object();
    _asWritten = std::move(asWritten);
    std::vector<std::function<void(Json&)>> changes;
    changes.swap(_changesWhileLoading);
    if (!changes.empty()) FileRewriter::noteChangesAwaitingRead(-1);
    for (auto& c : changes) c(_values);
    _loaded = true;
    if (!changes.empty()) _rewriter->scheduleWrite();
    KeepAwake::instance().setEnabled(getBool(PrefKeys::screenAlwaysOn, false));
    Q_EMIT loadingFinished();
}

void SharedPrefs::change(const std::string& key, std::function<void(Json&)> fn) {
    fn(_values);
    _asWritten.erase(key);
    // No file: the change lives in memory for the run.
    if (!_rewriter && !_awaitingFolder) return;
    if (!_loaded) {
        if (_changesWhileLoading.empty()) FileRewriter::noteChangesAwaitingRead(1);
        _changesWhileLoading.push_back([this, key, fn = std::move(fn)](Json& values) {
            fn(values);
            _asWritten.erase(key);
        });
        return;
    }
    _rewriter->scheduleWrite();
}

QByteArray SharedPrefs::encode() const {
    if (_asWritten.empty()) return json_util::dumpBytes(_values);
    std::string out = "{";
    for (const auto& [key, value] : _values.items()) {
        if (out.size() > 1) out += ',';
        out += json_util::dump(Json(key));
        out += ':';
        const auto kept = _asWritten.find(key);
        out += kept != _asWritten.end() ? kept->second : json_util::dump(value);
    }
    out += '}';
    return QByteArray(out.data(), qsizetype(out.size()));
}

Json SharedPrefs::getValue(const QString& key, const Json& defaultValue) const {
    auto it = _values.find(key8(key));
    // A value the file holds but that could not be read is no value.
    return it == _values.end() || it->is_discarded() ? defaultValue : *it;
}

qint64 SharedPrefs::getInt(const QString& key, qint64 defaultValue) const {
    return json_util::getInt(_values, key8(key).c_str(), defaultValue);
}

double SharedPrefs::getDouble(const QString& key, double defaultValue) const {
    return json_util::getNumber(_values, key8(key).c_str(), defaultValue);
}

bool SharedPrefs::getBool(const QString& key, bool defaultValue) const {
    return json_util::getBool(_values, key8(key).c_str(), defaultValue);
}

QString SharedPrefs::getString(const QString& key, const QString& defaultValue) const {
    return json_util::getString(_values, key8(key).c_str(), defaultValue);
}

void SharedPrefs::setValue(const QString& key, const Json& value) {
    const std::string k = key8(key);
    change(k, [k, value](Json& values) { values[k] = value; });
}

std::optional<QString> SharedPrefs::getCustomCabinetName(const QString& productId,
                                                         int cabinetIndex) const {
    const Json* cabinets = json_util::find(_values, PrefKeys::customCabinets);
    if (!cabinets) return std::nullopt;
    const Json* product = json_util::find(*cabinets, key8(productId).c_str());
    if (!product) return std::nullopt;
    const Json* name = json_util::find(*product, std::to_string(cabinetIndex).c_str());
    if (!name) return std::nullopt;
    return json_util::toString(*name);
}

void SharedPrefs::setCustomCabinetName(const QString& productId, int cabinetIndex,
                                       const QString& name) {
    change(PrefKeys::customCabinets, [pid = key8(productId), index = std::to_string(cabinetIndex),
                                      n = cutName(name).toStdString()](Json& values) {
        // A hand-edited file may hold something other than objects here; replace it
        // rather than fail.
        Json& cabinets = values[PrefKeys::customCabinets];
        if (!cabinets.is_object()) cabinets = Json::object();
        Json& product = cabinets[pid];
        if (!product.is_object()) product = Json::object();
        product[index] = n;
    });
}

void SharedPrefs::waitLoading(std::function<void()> done) {
    if (_loaded) {
        if (done) done();
        return;
    }
    // Start-up waits on this: it goes on the moment loading ends rather than at the next
    // 200 ms poll, and after the same 4 s at most when loading never ends.
    struct Wait {
        std::function<void()> done;
        bool finished = false;
        QMetaObject::Connection connection;
        TimerHandle timeout;
    };
    auto wait = std::make_shared<Wait>();
    wait->done = std::move(done);
    auto finish = [wait]() {
        if (wait->finished) return;
        wait->finished = true;
        QObject::disconnect(wait->connection);
        wait->timeout.cancel();
        if (wait->done) wait->done();
    };
    wait->connection = connect(this, &SharedPrefs::loadingFinished, this, finish);
    wait->timeout = Scheduler::instance().singleShot(qint64(kMaxWaits) * kWaitStepMs, finish);
}
