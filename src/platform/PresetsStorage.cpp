#include "platform/PresetsStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/DataFileReader.h"
#include "platform/DataFolderGate.h"
#include "platform/FileRewriter.h"
#include "platform/MappedFile.h"
#include "platform/PlatformUtils.h"
#include "platform/PresetLibraryCodec.h"
#include "platform/UserNotices.h"
#include "utilities/DebugPrint.h"
#include "utilities/NameLength.h"
#include "utilities/Scheduler.h"
#include "utilities/Uuid.h"
#include "utilities/Wording.h"

namespace {

PresetsStorage* g_instance = nullptr;

constexpr int kWaitStepMs = 200;
constexpr int kMaxWaits = 20;
constexpr int kMaxFreeNameTries = 999;
const QString kErrorSaving = QStringLiteral("Error saving file");
const QString kCategoryNotFound = QStringLiteral("Category not found");
const QString kPresetNotFound = QStringLiteral("Preset not found");
const QString kCantClone = QStringLiteral("Can't clone preset");
const QString kNameTaken = QStringLiteral("Name already taken!");
const QString kWrongFile = QStringLiteral("Wrong File");
const QString kInvalidData = QStringLiteral("Invalid preset data");
const QString kStillBeingRead = QStringLiteral(
    "The preset library is still being read: another program is writing "
    "\"presets.json\". Your presets show once it has finished.");

// "The preset library: 2 presets could not be read and were left out."
QString leftOutNotice(const DecodedLibrary& d) {
    QStringList parts;
    if (d.presetsLeftOut) parts << counted(d.presetsLeftOut, "preset", "presets");
    if (d.categoriesLeftOut) parts << counted(d.categoriesLeftOut, "category", "categories");
    const bool one = d.presetsLeftOut + d.categoriesLeftOut == 1;
    return QStringLiteral("The preset library: %1 could not be read and %2 left out.")
        .arg(parts.join(QStringLiteral(" and ")),
             one ? QStringLiteral("was") : QStringLiteral("were"));
}

std::shared_ptr<DecodedLibrary> readLibraryFile(const QString& path,
                                                const std::function<void()>& whenHeld) {
    auto d = std::make_shared<DecodedLibrary>();
    // A symlink loop is something to keep, not "no library".
    if (!DataFileReader::exists(path)) {
        d->readable = true;  // no library yet: empty, and nothing to keep
        return d;
    }
    // Mapped, not read into a fresh buffer: the pages come from the file cache. Guarded
    // against writers in place, the mapping outlives the decode: the presets hold their
    // texts in it until packHeldTexts, so the first frame does not wait for compression.
    // Our own writes rename a new file over this one, which leaves the mapping as it was.
    //
    // What has been read of a large file is let go of as the decode goes, and each held
    // text once it is packed: a large library never has the whole file in memory beside
    // what it keeps.
    auto file =
        std::make_shared<const MappedFile>(path, MappedFile::Guard::againstWriters, whenHeld);
    if (!file->ok()) {
        d->error = file->error();
    } else {
        const MappedFile* bytes = file.get();
        PresetLibraryCodec::DoneWith doneWith;
        if (file->bytes().size() > MappedFile::kPopulateBytes)
            doneWith = [bytes](const char* begin, const char* end) { bytes->letGo(begin, end); };
        *d = PresetLibraryCodec::decode(file->bytes(), file->stable() ? file : nullptr,
                                        std::move(doneWith));
        d->letGoOfHeld = [weak = std::weak_ptr<const MappedFile>(file)](const char* begin,
                                                                        const char* end) {
            if (const auto f = weak.lock()) f->letGo(begin, end);
        };
    }
    if (!d->readable)
        FileRewriter::setAside(path, d->error, QStringLiteral("The preset library"));
    else if (d->leftOut())
        FileRewriter::keepOriginal(path, d->leftOutWhy, leftOutNotice(*d));
    return d;
}

// Texts packed at most this many a task, so the workers share the work evenly.
constexpr size_t kPackChunk = 32;
// Bytes between two presets side by side in the file: a comma, or a category's end and
// the next one's start.
constexpr ptrdiff_t kGlueBytes = 256;
// When nothing asked for the held texts to be packed by then (start-up asks after its
// first frame), the library packs them itself.
constexpr int kPackAnywayMs = 3000;

}  // namespace

PresetsStorage& PresetsStorage::instance() {
    if (!g_instance) g_instance = new PresetsStorage();
    return *g_instance;
}

void PresetsStorage::resetForTests() {
    if (!g_instance) return;
    QThreadPool::globalInstance()->waitForDone();
    // Nothing a test keeps may go on holding the old file (and so hold back writers).
    g_instance->packHeldTextsNow();
    FileRewriter::waitAllIdle();
    FileRewriter::releaseHeldForTests();
    delete g_instance;
    g_instance = nullptr;
}

PresetsStorage::PresetsStorage() : _alive(std::make_shared<int>(0)) {}

PresetsStorage::~PresetsStorage() = default;

void PresetsStorage::later(std::function<void()> fn) {
    std::weak_ptr<int> alive = _alive;
    QMetaObject::invokeMethod(
        this,
        [alive, fn = std::move(fn)]() {
            if (!alive.expired() && fn) fn();
        },
        Qt::QueuedConnection);
}

// ---- loading ----

// A read of the library file on a worker, started by init() or ahead of it. The worker
// leaves its result here, or hands it straight to an init() that came first.
struct PresetsStorage::Prefetch {
    QString path;
    std::mutex mutex;
    std::shared_ptr<DecodedLibrary> result;
    std::function<void(std::shared_ptr<DecodedLibrary>)> then;  // runs on the event loop
    // Another program holds the file: the read waits for it.
    bool held = false;
    std::function<void()> whenHeld;  // runs on the event loop
};

std::shared_ptr<PresetsStorage::Prefetch> PresetsStorage::startReading(const QString& path) {
    auto p = std::make_shared<Prefetch>();
    p->path = path;
    QThreadPool::globalInstance()->start([p] {
        auto decoded = readLibraryFile(p->path, [p] {
            std::function<void()> whenHeld;
            {
                std::lock_guard<std::mutex> lock(p->mutex);
                if (p->held) return;
                p->held = true;
                whenHeld = p->whenHeld;
            }
            if (whenHeld)
                QMetaObject::invokeMethod(QCoreApplication::instance(), whenHeld,
                                          Qt::QueuedConnection);
        });
        std::function<void(std::shared_ptr<DecodedLibrary>)> then;
        {
            std::lock_guard<std::mutex> lock(p->mutex);
            if (p->then)
                then = std::move(p->then);
            else
                p->result = decoded;
        }
        if (then)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [then, decoded] { then(decoded); },
                Qt::QueuedConnection);
    });
    return p;
}

void PresetsStorage::prefetch() {
    if (!DataFolderGate::isOpen()) return;
    const std::optional<QString> dir = PlatformUtils::getAppDataDirectory();
    if (!dir || _loaded) return;
    _prefetch = startReading(QDir(*dir).filePath(QStringLiteral("presets.json")));
}

void PresetsStorage::init(std::function<void()> done) {
    if (!DataFolderGate::isOpen()) {
        // Start-up goes on without the library; it is read once the folder answers.
        _waitingForFolder = true;
        debugPrint(QStringLiteral(
            "The data folder does not answer; the preset library is read once it does"));
        std::weak_ptr<int> alive = _alive;
        DataFolderGate::whenOpen([this, alive] {
            if (!alive.expired()) init();
        });
        later(std::move(done));
        return;
    }
    _categoryNames.clear();
    std::shared_ptr<Prefetch> reading = std::move(_prefetch);
    const std::optional<QString> dir = PlatformUtils::getAppDataDirectory();
    if (!dir) {
        // No folder: the library works in memory for the run and never counts as loaded.
        debugPrint(QStringLiteral(
            "No application data folder; the preset library is kept in memory only"));
        rebuildCategoryNames();
        later(std::move(done));
        return;
    }
    const QString path = QDir(*dir).filePath(QStringLiteral("presets.json"));
    // A read ahead of another folder is not this library.
    if (!reading || reading->path != path) reading = startReading(path);
    std::weak_ptr<int> alive = _alive;
    // Start-up goes on either when the library has loaded or when the read finds another
    // program writing the file, which may hold it for the system's lease break time (45 s
    // by default): the window need not wait for that.
    auto wentOn = std::make_shared<bool>(false);
    auto finish = [this, alive, path, done, wentOn](std::shared_ptr<DecodedLibrary> decoded) {
        if (alive.expired()) return;
        finishLoading(std::move(decoded), path, *wentOn ? std::function<void()>() : done);
    };
    auto goOnWithout = [this, alive, done, wentOn] {
        if (alive.expired() || _loaded || *wentOn) return;
        *wentOn = true;
        _waitingForWriter = true;
        debugPrint(
            QStringLiteral("presets.json is held by another program; start-up goes on "
                           "while the read waits for it"));
        UserNotices::instance().post(kStillBeingRead, UserNotices::Kind::Warning);
        if (done) done();
    };
    std::shared_ptr<DecodedLibrary> ready;
    bool held = false;
    {
        std::lock_guard<std::mutex> lock(reading->mutex);
        ready = reading->result;
        held = reading->held;
        if (!ready) {
            reading->then = finish;
            reading->whenHeld = goOnWithout;
        }
    }
    if (ready)
        later([finish, ready] { finish(ready); });
    else if (held)
        later(goOnWithout);
}

QString PresetsStorage::stillReadingError() {
    return QStringLiteral(
        "The preset library is still being read: another program is writing "
        "\"presets.json\". Try again in a moment.");
}

QString PresetsStorage::folderNotAnsweringError() {
    return QStringLiteral(
        "The preset library is not read yet: the data folder does not answer. Try again once "
        "it does.");
}

bool PresetsStorage::refusedWhileReading(const StatusCallback& done) {
    if (!_waitingForWriter && !_waitingForFolder) return false;
    const QString error = _waitingForWriter ? stillReadingError() : folderNotAnsweringError();
    debugPrint(
        QStringLiteral("A change of the preset library was refused: its file is not read "
                       "yet"));
    later([done, error] {
        if (done) done(Status::failure(error));
    });
    return true;
}

void PresetsStorage::finishLoading(std::shared_ptr<DecodedLibrary> decoded, QString path,
                                   std::function<void()> done) {
    // The file becomes known only now, so nothing done before can overwrite it unread.
    _filePath = std::move(path);
    _rewriter = std::make_unique<FileRewriter>(FileRewriter::Deferred{}, _filePath, [this] {
        return PresetLibraryCodec::snapshot(_categories);
    });
    connect(_rewriter.get(), &FileRewriter::written, this, [this](bool) { Q_EMIT changed(); });

    _index.reset();
    _categories.clear();
    bool rewrite = false;
    _letGoOfHeld = std::move(decoded->letGoOfHeld);
    if (decoded->readable) {
        _categories = std::move(decoded->categories);
        if (decoded->oldFormat) {
            debugPrint(QStringLiteral("Old preset format"));
            rewrite = true;
        } else if (decoded->version < 2) {
            upgradeDataVersion(decoded->version);
            rewrite = true;
        }
        if (decoded->repairedUuids) {
            debugPrint(QStringLiteral("Presets without a unique uuid were given one"));
            rewrite = true;
        }
        // The file as it was is kept beside it (or, when it could not be, never written).
        if (decoded->leftOut()) rewrite = true;
    }
    // Every later start then reads the file the fast way; the first one after a hand
    // edit pays for the spacing once. Not now: the first frame waits for the event loop.
    _rewriteInOwnForm = !rewrite && decoded->onlySpacingDiffers;
    rebuildCategoryNames();
    _loaded = true;
    const bool late = _waitingForWriter;
    const bool folderLate = std::exchange(_waitingForFolder, false);
    _waitingForWriter = false;
    if (rewrite) commit();
    if (_rewriteInOwnForm || std::any_of(_categories.begin(), _categories.end(), [](const auto& c) {
            return std::any_of(c->presets().begin(), c->presets().end(),
                               [](const auto& p) { return p->_text && p->_text->isHeld(); });
        })) {
        std::weak_ptr<int> alive = _alive;
        Scheduler::instance().singleShot(kPackAnywayMs, [this, alive] {
            if (!alive.expired()) packHeldTexts();
        });
    }
    Q_EMIT loaded();
    if (late)
        UserNotices::instance().post(QStringLiteral("The preset library has been read."),
                                     UserNotices::Kind::Info, kStillBeingRead);
    // The pages were built without it.
    if (late || folderLate) Q_EMIT changed();
    if (done) done();
}

// ---- packing the held texts ----

// One pass of packHeldTexts: the presets that held their text when it began, with that
// text and, once a worker is through, its packed form.
struct PresetsStorage::Packing {
    struct Job {
        std::shared_ptr<StoredPreset> preset;
        std::shared_ptr<const PackedText> held;
        std::shared_ptr<const PackedText> packed;
    };
    std::vector<Job> jobs;
    std::function<void(const char*, const char*)> letGo;  // of a held text once packed
    std::atomic<size_t> next{0};
    std::atomic<size_t> workersLeft{0};
    std::vector<std::function<void()>> done;

    // A worker's share; true for the worker that finished last.
    bool work() {
        while (true) {
            const size_t first = next.fetch_add(kPackChunk, std::memory_order_relaxed);
            if (first >= jobs.size()) break;
            const size_t last = std::min(jobs.size(), first + kPackChunk);
            // Texts side by side in the file are let go of together: a page holds parts
            // of two of them.
            const char* runBegin = nullptr;
            const char* runEnd = nullptr;
            for (size_t i = first; i < last; ++i) {
                const std::string_view held = jobs[i].held->heldText();
                jobs[i].packed = PackedText::pack(held);
                if (!letGo) continue;
                if (runBegin && (held.data() < runEnd || held.data() > runEnd + kGlueBytes)) {
                    letGo(runBegin, runEnd);
                    runBegin = nullptr;
                }
                if (!runBegin) runBegin = held.data();
                runEnd = held.data() + held.size();
            }
            if (runBegin) letGo(runBegin, runEnd);
        }
        return workersLeft.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }
};

std::shared_ptr<PresetsStorage::Packing> PresetsStorage::collectHeldTexts() const {
    auto packing = std::make_shared<Packing>();
    packing->letGo = _letGoOfHeld;
    for (const auto& c : _categories)
        for (const auto& p : c->_presets)
            if (p->_text && p->_text->isHeld()) packing->jobs.push_back({p, p->_text, nullptr});
    return packing;
}

void PresetsStorage::swapInPacked(Packing& packing) {
    // A preset changed meanwhile holds its new text, which stays.
    for (Packing::Job& job : packing.jobs)
        if (job.preset->_text == job.held && job.packed) job.preset->_text = std::move(job.packed);
    packing.jobs.clear();
}

void PresetsStorage::packHeldTexts(std::function<void()> done) {
    if (_rewriteInOwnForm) {
        _rewriteInOwnForm = false;
        done = [this, done = std::move(done)] {
            debugPrint(QStringLiteral("The preset library is written again without its spacing"));
            commit();
            if (done) done();
        };
    }
    if (_packing) {
        if (done) _packing->done.push_back(std::move(done));
        return;
    }
    std::shared_ptr<Packing> packing = collectHeldTexts();
    if (packing->jobs.empty()) {
        later(std::move(done));
        return;
    }
    if (done) packing->done.push_back(std::move(done));
    _packing = packing;
    const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::clamp<size_t>(packing->jobs.size() / (4 * kPackChunk), 1,
                                              std::max<size_t>(1, hardware - 1));
    packing->workersLeft = workers;
    std::weak_ptr<int> alive = _alive;
    std::weak_ptr<Packing> weak = packing;
    for (size_t t = 0; t < workers; ++t) {
        QThreadPool::globalInstance()->start([this, alive, weak, packing] {
            if (!packing->work()) return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive, weak] {
                    const std::shared_ptr<Packing> p = weak.lock();
                    if (alive.expired() || !p || _packing != p) return;
                    swapInPacked(*p);
                    _packing.reset();
                    for (const auto& fn : p->done)
                        if (fn) fn();
                },
                Qt::QueuedConnection);
        });
    }
}

void PresetsStorage::packHeldTextsNow() {
    std::shared_ptr<Packing> packing = collectHeldTexts();
    packing->workersLeft = 1;
    packing->work();
    swapInPacked(*packing);
    std::shared_ptr<Packing> running = std::move(_packing);
    if (!running) return;
    // Its workers are done (the caller waited for them); what they packed is no longer
    // needed, and its callers hear that packing has ended.
    running->jobs.clear();
    for (const auto& fn : running->done)
        if (fn) fn();
}

void PresetsStorage::waitLoading(std::function<void()> done) {
    waitStep(kMaxWaits, std::move(done));
}

void PresetsStorage::waitStep(int waitsLeft, std::function<void()> done) {
    if (_loaded || waitsLeft <= 0) {
        if (done) done();
        return;
    }
    std::weak_ptr<int> alive = _alive;
    Scheduler::instance().singleShot(kWaitStepMs,
                                     [this, alive, waitsLeft, done = std::move(done)]() mutable {
                                         if (alive.expired()) return;
                                         waitStep(waitsLeft - 1, std::move(done));
                                     });
}

void PresetsStorage::upgradeDataVersion(qint64 fileVersion) {
    if (fileVersion >= 2) return;
    for (auto& c : _categories)
        if (!c->hasUuid()) c->setUuid(uuidV4());
}

// ---- writing ----

void PresetsStorage::rebuildCategoryNames() {
    _categoryNames.clear();
    _categoryNames.reserve(static_cast<qsizetype>(_categories.size()));
    for (const auto& c : _categories) _categoryNames.append(c->name());
}

void PresetsStorage::commit(std::function<void(bool ok)> done) {
    // A change a restore did not make itself may have moved or removed what it indexed.
    _index.reset();
    _rewriteInOwnForm = false;  // this write is in that form already
    rebuildCategoryNames();
    if (!_rewriter) {
        later([this, done = std::move(done)]() {
            Q_EMIT changed();
            if (done) done(true);
        });
        return;
    }
    _rewriter->scheduleWrite(std::move(done));
}

// ---- lookups ----

PresetCategory* PresetsStorage::categoryByName(const QString& name) const {
    for (const auto& c : _categories)
        if (c->name() == name) return c.get();
    return nullptr;
}

const PresetCategory* PresetsStorage::findCategoryByName(const QString& name) const {
    return categoryByName(name);
}

PresetsStorage::Location PresetsStorage::locateByUuid(const QString& uuid) const {
    if (uuid.isEmpty()) return {};
    for (size_t c = 0; c < _categories.size(); ++c) {
        const auto& presets = _categories[c]->presets();
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i]->uuid() == uuid) return {static_cast<int>(c), static_cast<int>(i)};
    }
    return {};
}

QString PresetsStorage::freshPresetUuid() const {
    QString u;
    do {
        u = uuidV4();
    } while (locateByUuid(u).valid());
    return u;
}

bool PresetsStorage::presetExists(const QString& name, const QString& category) const {
    return findPreset(name, category) != nullptr;
}

PresetsStorage::PresetPtr PresetsStorage::findPreset(const QString& name,
                                                     const QString& category) const {
    return findPresetInCategory(name, categoryByName(category));
}

PresetsStorage::PresetPtr PresetsStorage::findPresetInCategory(
    const QString& name, const PresetCategory* category) const {
    if (!category) return nullptr;
    const int i = category->indexOf(name);
    return i < 0 ? nullptr : category->presets()[static_cast<size_t>(i)];
}

PresetsStorage::PresetPtr PresetsStorage::findPresetByUuid(const QString& uuid) const {
    const Location loc = locateByUuid(uuid);
    if (!loc.valid()) return nullptr;
    return _categories[static_cast<size_t>(loc.category)]
        ->presets()[static_cast<size_t>(loc.index)];
}

const PresetCategory* PresetsStorage::findCategoryOfPreset(const Json& presetMap) const {
    const Json* u = json_util::find(presetMap, "uuid");
    const std::optional<QString> uuid = u ? json_util::toString(*u) : std::nullopt;
    if (!uuid) return nullptr;
    const Location loc = locateByUuid(*uuid);
    return loc.valid() ? _categories[static_cast<size_t>(loc.category)].get() : nullptr;
}

const PresetCategory* PresetsStorage::findCategoryOfPreset(const StoredPreset& preset) const {
    const Location loc = locateByUuid(preset.uuid());
    return loc.valid() ? _categories[static_cast<size_t>(loc.category)].get() : nullptr;
}

PresetsStorage::PresetPtr PresetsStorage::findAdjacentPreset(
    const QString& uuid, bool across, PresetChangeDirection direction) const {
    int c = 0;
    int p = -1;
    const Location loc = locateByUuid(uuid);
    if (loc.valid()) {
        c = loc.category;
        p = loc.index;
    }
    const int count = static_cast<int>(_categories.size());
    if (c < 0 || c >= count) return nullptr;
    p += direction == PresetChangeDirection::previous ? -1 : 1;
    auto sizeOf = [this](int i) { return _categories[static_cast<size_t>(i)]->size(); };
    if (p < 0) {
        if (across) {
            int visited = 0;
            do {
                c = (c - 1 + count) % count;
                if (++visited > count) return nullptr;
            } while (sizeOf(c) == 0);
        }
        p = sizeOf(c) - 1;
    } else if (p >= sizeOf(c)) {
        if (across) {
            int visited = 0;
            do {
                c = (c + 1) % count;
                if (++visited > count) return nullptr;
            } while (sizeOf(c) == 0);
        }
        p = 0;
    }
    if (p < 0 || p >= sizeOf(c)) return nullptr;
    return _categories[static_cast<size_t>(c)]->presets()[static_cast<size_t>(p)];
}

std::optional<QString> PresetsStorage::findFreeName(const QString& name,
                                                    const QString& category) const {
    const PresetCategory* cat = categoryByName(category);
    return freeNameAmong(name, [cat](const QString& n) { return cat && cat->indexOf(n) >= 0; });
}

std::optional<QString> PresetsStorage::freeNameAmong(
    const QString& name, const std::function<bool(const QString&)>& taken, int from, int* tried) {
    static const QRegularExpression trailingNumber(QStringLiteral("\\(([0-9]+)\\)$"));
    // Candidate i raises a trailing "(k)" to "(k+i)", else appends " (i)". A number too
    // big to raise is treated as plain text, so it never wraps around.
    const QRegularExpressionMatch m = trailingNumber.match(name);
    bool fits = false;
    const qint64 k = m.hasMatch() ? m.captured(1).toLongLong(&fits) : 0;
    const qint64 raises = fits ? std::numeric_limits<qint64>::max() - k : 0;
    const QString stem = fits ? name.left(m.capturedStart(0)) : name;
    for (int i = std::max(from, 1); i <= kMaxFreeNameTries; ++i) {
        QString candidate;
        if (i <= raises)
            candidate = stem + QLatin1Char('(') + QString::number(k + i) + QLatin1Char(')');
        else if (fits)
            candidate = stem + QLatin1Char('(') +
                        QString::number(std::numeric_limits<qint64>::max()) +
                        QStringLiteral(") (%1)").arg(i);
        else
            candidate = name + QStringLiteral(" (%1)").arg(i);
        if (!taken(candidate)) {
            if (tried) *tried = i;
            return candidate;
        }
    }
    if (tried) *tried = kMaxFreeNameTries;
    return std::nullopt;
}

QString PresetsStorage::savingError() {
    const QString reason =
        g_instance && g_instance->_rewriter ? g_instance->_rewriter->lastError() : QString();
    return reason.isEmpty() ? kErrorSaving : kErrorSaving + QStringLiteral(": ") + reason;
}

Status PresetsStorage::statusOf(bool ok) {
    return ok ? Status::success() : Status::failure(savingError());
}

// ---- changes ----

Json& PresetsStorage::fixPresetCompatibility(Json& presetMap) const {
    if (!presetMap.is_object()) return presetMap;
    if (!presetMap.contains("product_id")) presetMap["product_id"] = "mighty_plug_air";
    if (!presetMap.contains("uuid")) presetMap["uuid"] = freshPresetUuid().toStdString();
    return presetMap;
}

namespace {
// How deep containers nest in value: 0 for a scalar, 1 for an object of scalars.
int nesting(const Json& value) {
    if (!value.is_structured()) return 0;
    int deepest = 0;
    for (const auto& e : value) deepest = std::max(deepest, nesting(e));
    return deepest + 1;
}
}  // namespace

bool PresetsStorage::fitsInLibrary(const Json& preset) {
    return nesting(preset) <= kMaxPresetNesting;
}

QString PresetsStorage::savePreset(Json preset, const QString& givenName,
                                   const QString& givenCategory, StatusCallback done) {
    if (refusedWhileReading(done)) return {};
    const QString name = cutName(givenName);
    const QString category = cutName(givenCategory);
    if (!preset.is_object()) {
        debugPrint(QStringLiteral("savePreset: the preset is not a JSON object; nothing stored"));
        later([done]() {
            if (done) done(Status::failure(kErrorSaving));
        });
        return {};
    }
    if (!fitsInLibrary(preset)) {
        debugPrint(QStringLiteral("savePreset: the preset nests deeper than %1 levels; nothing "
                                  "stored")
                       .arg(kMaxPresetNesting));
        later([done]() {
            if (done) done(Status::failure(kInvalidData));
        });
        return {};
    }
    preset["name"] = name.toStdString();
    PresetCategory* cat = categoryByName(category);
    if (!cat) {
        _categories.push_back(PresetCategory::create(category, uuidV4()));
        cat = _categories.back().get();
    }
    QString result;
    const int existing = cat->indexOf(name);
    if (existing >= 0) {
        StoredPreset& e = *cat->_presets[static_cast<size_t>(existing)];
        result = e.uuid();
        Json content = Json::object();
        for (auto& [key, value] : preset.items())
            if (key != "uuid") content[key] = std::move(value);
        content["uuid"] = result.toStdString();
        e.replace(std::move(content));
    } else {
        result = freshPresetUuid();
        preset["uuid"] = result.toStdString();
        cat->_presets.push_back(StoredPreset::fromMap(std::move(preset)));
    }
    if (done)
        commit([done](bool ok) { done(statusOf(ok)); });
    else
        commit();
    return result;
}

void PresetsStorage::renameCategory(const QString& oldName, const QString& givenName,
                                    StatusCallback done) {
    if (refusedWhileReading(done)) return;
    const QString newName = cutName(givenName);
    PresetCategory* cat = categoryByName(oldName);
    if (!cat) {
        later([done]() {
            if (done) done(Status::failure(kCategoryNotFound));
        });
        return;
    }
    // Two categories of one name would make every lookup by name find the first only.
    for (const auto& other : _categories) {
        if (other.get() == cat || other->name() != newName) continue;
        later([done]() {
            if (done) done(Status::failure(kNameTaken));
        });
        return;
    }
    cat->setName(newName);
    commit([done](bool ok) {
        if (done) done(statusOf(ok));
    });
}

void PresetsStorage::deleteCategory(const QString& name, ResultCallback<QStringList> done) {
    if (refusedWhileReading([done](const Status& s) {
            if (done) done(Result<QStringList>::failure(s.error));
        }))
        return;
    auto it = std::find_if(_categories.begin(), _categories.end(),
                           [&](const auto& c) { return c->name() == name; });
    if (it == _categories.end()) {
        later([done]() {
            if (done) done(Result<QStringList>::failure(kCategoryNotFound));
        });
        return;
    }
    QStringList uuids;
    for (const auto& p : (*it)->presets()) uuids.append(p->uuid());
    _categories.erase(it);
    commit([done, uuids](bool ok) {
        if (!done) return;
        done(ok ? Result<QStringList>::success(uuids)
                : Result<QStringList>::failure(savingError()));
    });
}

void PresetsStorage::changePresetCategory(const QString& oldCategory, const QString& presetName,
                                          const QString& newCategory, StatusCallback done) {
    if (refusedWhileReading(done)) return;
    PresetCategory* from = categoryByName(oldCategory);
    PresetCategory* to = categoryByName(newCategory);
    const int index = from ? from->indexOf(presetName) : -1;
    if (!from || !to || index < 0) {
        later([done]() {
            if (done) done(Status::failure(kPresetNotFound));
        });
        return;
    }
    std::shared_ptr<StoredPreset> p = from->_presets[static_cast<size_t>(index)];
    from->_presets.erase(from->_presets.begin() + index);
    to->_presets.push_back(std::move(p));
    commit([done](bool ok) {
        if (done) done(statusOf(ok));
    });
}

void PresetsStorage::duplicatePreset(const QString& category, const QString& presetName,
                                     StatusCallback done) {
    if (refusedWhileReading(done)) return;
    PresetCategory* cat = categoryByName(category);
    if (cat) {
        for (size_t i = 0; i < cat->_presets.size(); ++i) {
            if (cat->_presets[i]->name() != presetName) continue;
            const std::optional<QString> freeName = findFreeName(presetName, category);
            if (!freeName) continue;
            Json copy = cat->_presets[i]->copyMap();
            copy["uuid"] = freshPresetUuid().toStdString();
            copy["name"] = freeName->toStdString();
            cat->_presets.insert(cat->_presets.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 StoredPreset::fromMap(std::move(copy)));
            commit([done](bool ok) {
                if (done) done(statusOf(ok));
            });
            return;
        }
    }
    later([done]() {
        if (done) done(Status::failure(kCantClone));
    });
}

void PresetsStorage::changeChannel(const StoredPreset& preset, int channel, StatusCallback done) {
    if (refusedWhileReading(done)) return;
    const Location loc = locateByUuid(preset.uuid());
    if (!loc.valid()) {
        later([done]() {
            if (done) done(Status::failure(kPresetNotFound));
        });
        return;
    }
    _categories[static_cast<size_t>(loc.category)]->_presets[static_cast<size_t>(loc.index)]->edit(
        [channel](Json& m) { m["channel"] = channel; });
    commit([done](bool ok) {
        if (done) done(statusOf(ok));
    });
}

void PresetsStorage::renamePreset(const StoredPreset& preset, const QString& newName,
                                  StatusCallback done) {
    if (refusedWhileReading(done)) return;
    const Location loc = locateByUuid(preset.uuid());
    if (!loc.valid()) {
        later([done]() {
            if (done) done(Status::failure(kPresetNotFound));
        });
        return;
    }
    _categories[static_cast<size_t>(loc.category)]->_presets[static_cast<size_t>(loc.index)]->edit(
        [n = cutName(newName).toStdString()](Json& m) { m["name"] = n; });
    commit([done](bool ok) {
        if (done) done(statusOf(ok));
    });
}

void PresetsStorage::deletePreset(const StoredPreset& preset, StatusCallback done) {
    deletePreset(preset.uuid(), std::move(done));
}

void PresetsStorage::deletePreset(const QString& uuid, StatusCallback done) {
    if (refusedWhileReading(done)) return;
    const Location loc = locateByUuid(uuid);
    if (!loc.valid()) {
        later([done]() {
            if (done) done(Status::failure(kPresetNotFound));
        });
        return;
    }
    auto& presets = _categories[static_cast<size_t>(loc.category)]->_presets;
    presets.erase(presets.begin() + loc.index);
    commit([done](bool ok) {
        if (done) done(statusOf(ok));
    });
}

bool PresetsStorage::reorderCategories(int oldIndex, int newIndex) {
    if (_waitingForWriter || _waitingForFolder) return false;
    const int count = static_cast<int>(_categories.size());
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count - 1) return false;
    std::unique_ptr<PresetCategory> c = std::move(_categories[static_cast<size_t>(oldIndex)]);
    _categories.erase(_categories.begin() + oldIndex);
    _categories.insert(_categories.begin() + newIndex, std::move(c));
    commit();
    return true;
}

bool PresetsStorage::reorderPresets(int oldItemIndex, int oldCategoryIndex, int newItemIndex,
                                    int newCategoryIndex) {
    if (_waitingForWriter || _waitingForFolder) return false;
    const int count = static_cast<int>(_categories.size());
    if (oldCategoryIndex < 0 || oldCategoryIndex >= count || newCategoryIndex < 0 ||
        newCategoryIndex >= count)
        return false;
    PresetCategory& from = *_categories[static_cast<size_t>(oldCategoryIndex)];
    PresetCategory& to = *_categories[static_cast<size_t>(newCategoryIndex)];
    if (oldItemIndex < 0 || oldItemIndex >= from.size()) return false;
    const bool sameCategory = oldCategoryIndex == newCategoryIndex;
    const int sizeAfterRemoval = sameCategory ? to.size() - 1 : to.size();
    if (newItemIndex < 0 || newItemIndex > sizeAfterRemoval) return false;
    std::shared_ptr<StoredPreset> p = from._presets[static_cast<size_t>(oldItemIndex)];
    if (!sameCategory && to.indexOf(p->name()) >= 0) return false;
    from._presets.erase(from._presets.begin() + oldItemIndex);
    to._presets.insert(to._presets.begin() + newItemIndex, std::move(p));
    commit();
    return true;
}

void PresetsStorage::clearNewFlag(const StoredPreset& preset) {
    const Location loc = locateByUuid(preset.uuid());
    if (!loc.valid()) return;
    StoredPreset& p =
        *_categories[static_cast<size_t>(loc.category)]->_presets[static_cast<size_t>(loc.index)];
    if (!p.hasNewFlag()) return;
    p.edit([](Json& m) { m.erase("new"); });
    commit();
}

// ---- backup texts ----

namespace {

bool valuesEqual(const Json& a, const Json& b);

// Every key of e, except "uuid" and "inactiveEffects", is in x with a matching value;
// keys only x has and the key order do not matter. With skipName the top level's "name"
// is not compared either (x is a numbered copy of e's name).
bool equivalent(const Json& e, const Json& x, bool skipName = false) {
    for (const auto& [key, value] : e.items()) {
        if (key == "uuid" || key == "inactiveEffects") continue;
        if (skipName && key == "name") continue;
        auto it = x.find(key);
        if (it == x.end()) return false;
        if (value.is_object() && it->is_object()) {
            if (!equivalent(value, *it)) return false;
        } else if (!valuesEqual(value, *it)) {
            return false;
        }
    }
    return true;
}

// Equality with numbers by value (1 equals 1.0) and objects regardless of key order.
bool valuesEqual(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return a == b;
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a.items()) {
            auto it = b.find(key);
            if (it == b.end() || !valuesEqual(value, *it)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!valuesEqual(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// A hash that agrees with equivalent(): equivalent maps of the same keys hash alike. The
// keys equivalent() skips are left out (and "new", which it does compare, so a stored copy
// that still carries the mark is found and then told apart), objects hash alike whatever
// their key order, and numbers by value.
quint64 mixed(quint64 h) {
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

quint64 textHash(const std::string& text) {
    return mixed(std::hash<std::string>{}(text));
}

// Where a value sits: at the preset's top level or in an object under it (compared as
// equivalent() compares them, its keys skipped), or inside an array (compared whole).
enum class Level { top, nested, exact };

quint64 contentHash(const Json& v, Level level) {
    switch (v.type()) {
        case Json::value_t::object: {
            quint64 sum = 0x6f626a656374ULL;
            for (const auto& [key, value] : v.items()) {
                if (level != Level::exact && (key == "uuid" || key == "inactiveEffects")) continue;
                if (level == Level::top && (key == "name" || key == "new")) continue;
                const Level inner =
                    level == Level::exact || !value.is_object() ? Level::exact : Level::nested;
                sum += mixed(textHash(key) ^ (contentHash(value, inner) * 0x9e3779b97f4a7c15ULL));
            }
            return mixed(sum);
        }
        case Json::value_t::array: {
            quint64 h = 0x6172726179ULL + v.size();
            for (const Json& item : v) h = mixed(h * 31 + contentHash(item, Level::exact));
            return h;
        }
        case Json::value_t::string:
            return textHash(v.get_ref<const std::string&>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: {
            // 1 and 1.0 are equal; so are 0.0 and -0.0.
            double d = v.get<double>();
            if (d == 0) d = 0;
            quint64 bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            return mixed(bits ^ 0x6e756dULL);
        }
        case Json::value_t::boolean:
            return v.get<bool>() ? 0x74727565ULL : 0x66616c7365ULL;
        default:
            return mixed(static_cast<quint64>(v.type()) + 0x6e756c6cULL);
    }
}

quint64 presetContentHash(const Json& map) {
    return contentHash(map, Level::top);
}

// A preset's values as equivalent() looks at them, one hash per value with the path of
// keys that leads to it: a value in an array, or an array, hashed whole; each object
// under the top level as a value of its own too, so that a value that is an object
// only on one side tells them apart. The keys equivalent() skips are left out. An
// entry is equivalent to a preset (but for hash collisions) exactly when every one of
// its values is among the preset's, whatever keys only the preset has.
void valueHashes(const Json& object, quint64 path, bool top, std::vector<quint64>& out) {
    for (const auto& [key, value] : object.items()) {
        if (key == "uuid" || key == "inactiveEffects") continue;
        if (top && key == "name") continue;
        const quint64 at = mixed(path * 0x9e3779b97f4a7c15ULL ^ textHash(key));
        if (value.is_object()) {
            out.push_back(mixed(at ^ 0x6f626a656374ULL));
            valueHashes(value, at, false, out);
        } else {
            out.push_back(mixed(at + contentHash(value, Level::exact)));
        }
    }
}

std::vector<quint64> presetValueHashes(const Json& map) {
    std::vector<quint64> out;
    valueHashes(map, 0, true, out);
    return out;
}

Json backupEntry(const StoredPreset& preset, const QString& category) {
    Json copy = preset.copyMap();
    copy["category"] = category.toStdString();
    return copy;
}

QString backupText(const char* type, Json data) {
    Json out = Json::object();
    out["type"] = type;
    out["data"] = std::move(data);
    return QString::fromStdString(json_util::dump(out));
}

bool isEntry(const Json& e) {
    if (!e.is_object()) return false;
    const Json* c = json_util::find(e, "category");
    const Json* n = json_util::find(e, "name");
    return c && c->is_string() && n && n->is_string();
}

}  // namespace

std::optional<QString> PresetsStorage::presetToJson(const QString& category,
                                                    const QString& presetName) const {
    const PresetPtr p = findPreset(presetName, category);
    if (!p) return std::nullopt;
    return backupText("preset-single", backupEntry(*p, category));
}

std::optional<QString> PresetsStorage::presetsToJson(const QString& category) const {
    Json data = Json::array();
    for (const auto& c : _categories) {
        if (!category.isEmpty() && c->name() != category) continue;
        for (const auto& p : c->presets()) data.push_back(backupEntry(*p, c->name()));
        if (!category.isEmpty()) break;  // the first category of that name, as every lookup
    }
    if (data.empty()) return std::nullopt;
    return backupText("preset-multiple", std::move(data));
}

QString PresetsStorage::backupOverLimitReason(const QString& text) {
    // No UTF-8 form takes more than three bytes per UTF-16 unit: most texts need no count.
    if (text.size() <= kMaxBackupBytes / 3) return {};
    return FileRewriter::sizeOverLimit(text.toUtf8().size(), kMaxBackupBytes,
                                       QStringLiteral("a restore reads"));
}

QString PresetsStorage::tooLargeToRestore(qint64 size) {
    return QStringLiteral("The selected file is too large to restore: %1.")
        .arg(FileRewriter::sizeOverLimit(size, kMaxBackupBytes, QStringLiteral("a restore reads"),
                                         QStringLiteral("it is")));
}

bool PresetsStorage::isTooLargeError(const QString& error) {
    return error.startsWith(QStringLiteral("The selected file is too large to restore"));
}

// ---- restoring a backup ----

// What a restore looks up for every entry, so that each costs about the same however
// large the library: the categories by name, every uuid, and per category its presets by
// name and by content, and where the numbered names of each name are taken up to. Built
// when a restore needs it; any change the restore does not make itself drops it.
struct PresetsStorage::LookupIndex {
    struct Category {
        QHash<QString, const StoredPreset*> names;  // the first of each name
        QHash<quint64, std::vector<const StoredPreset*>> contents;
        // Each value of the category's presets (presetValueHashes), with the places in
        // `all` of the presets that hold it, ascending: an entry that lacks keys its
        // copy in the library has (a backup made before they came) is found there
        // under any name.
        std::vector<const StoredPreset*> all;
        QHash<quint64, std::vector<quint32>> holders;
        // Numbered names only get taken while the index lives: the search for a free one
        // goes on from where the last one for that name stopped.
        QHash<QString, int> freeFrom;
    };
    QHash<QString, PresetCategory*> categories;  // the first of each name, as every lookup
    QSet<QString> uuids;
    std::unordered_map<const PresetCategory*, Category> perCategory;

    explicit LookupIndex(const std::vector<std::unique_ptr<PresetCategory>>& all) {
        categories.reserve(static_cast<qsizetype>(all.size()));
        for (const auto& c : all) {
            if (!categories.contains(c->name())) categories.insert(c->name(), c.get());
            for (const auto& p : c->presets()) uuids.insert(p->uuid());
        }
    }
    Category& of(const PresetCategory* c) {
        auto it = perCategory.find(c);
        if (it != perCategory.end()) return it->second;
        Category& made = perCategory[c];
        made.names.reserve(c->size());
        made.contents.reserve(c->size());
        made.all.reserve(c->size());
        for (const auto& p : c->presets()) {
            p->withMap([&made, &p](const Json& m) {
                made.contents[presetContentHash(m)].push_back(p.get());
                const auto place = static_cast<quint32>(made.all.size());
                made.all.push_back(p.get());
                for (const quint64 h : presetValueHashes(m)) {
                    std::vector<quint32>& holders = made.holders[h];
                    if (holders.empty() || holders.back() != place) holders.push_back(place);
                }
                return true;
            });
            addName(made, *p);
        }
        return made;
    }
    static void addName(Category& c, const StoredPreset& p) {
        if (!c.names.contains(p.name())) c.names.insert(p.name(), &p);
    }
    // The presets of the category that hold every one of the given values.
    static std::vector<const StoredPreset*> holdingAll(const Category& c,
                                                       const std::vector<quint64>& values) {
        std::vector<const std::vector<quint32>*> lists;
        lists.reserve(values.size());
        for (const quint64 h : values) {
            const auto it = c.holders.constFind(h);
            if (it == c.holders.constEnd()) return {};
            lists.push_back(&*it);
        }
        if (lists.empty()) return {};
        // From the rarest value on, so that the candidates are few from the start.
        std::sort(lists.begin(), lists.end(),
                  [](const auto* a, const auto* b) { return a->size() < b->size(); });
        std::vector<quint32> places = *lists.front();
        for (size_t i = 1; i < lists.size() && !places.empty(); ++i) {
            const std::vector<quint32>& list = *lists[i];
            std::erase_if(places, [&list](quint32 at) {
                return !std::binary_search(list.begin(), list.end(), at);
            });
        }
        std::vector<const StoredPreset*> out;
        out.reserve(places.size());
        for (const quint32 at : places) out.push_back(c.all[at]);
        return out;
    }
};

// One restore under way: its entries, checked and decoded off the event loop, stored a
// slice at a time so the window keeps answering.
struct PresetsStorage::Import {
    QByteArray text;
    ResultCallback<PresetImport> done;
    std::vector<Json> entries;
    size_t next = 0;
    PresetImport summary;
    // The presets this restore has stored. An entry is matched by content only with
    // presets the library held before: two presets of a backup may be copies of each
    // other under different names (an unedited duplicate), and both are the user's.
    QSet<QString> storedUuids;
};

namespace {

// Longest a slice of a restore holds the event loop.
constexpr qint64 kImportSliceMs = 8;

// The entries of a backup text, or why it is refused; an unknown "type" gives none.
struct DecodedBackup {
    QString error;
    bool unknownType = false;
    std::vector<Json> entries;
    QStringList unreadable;  // see PresetImport
};

// Why an entry cannot be restored, or nothing when it can.
std::optional<QString> unrestorable(const Json& e) {
    if (!isEntry(e)) return QStringLiteral("it has no text \"category\" and \"name\"");
    if (json_util::holdsUnreadable(e)) return QStringLiteral("a number is out of range");
    // An entry nested too deep for the library would cost the user the whole library at
    // the next start.
    if (!PresetsStorage::fitsInLibrary(e))
        return QStringLiteral("it nests deeper than %1 levels")
            .arg(PresetsStorage::kMaxPresetNesting);
    return std::nullopt;
}

DecodedBackup decodeBackup(const QByteArray& text) {
    DecodedBackup out;
    QString why;
    // A number out of range costs the entry that holds it, as in the library file.
    std::optional<Json> doc = json_util::parse(text, &why, json_util::OutOfRange::markUnreadable);
    if (!doc) {
        debugPrint(QStringLiteral("Preset import: %1").arg(why));
        out.error = kWrongFile;
        return out;
    }
    if (!doc->is_object()) {
        out.error = kInvalidData;
        return out;
    }
    const Json* type = json_util::find(*doc, "type");
    if (!type) {
        out.error = kWrongFile;
        return out;
    }
    // Each entry is checked before anything is stored; one that cannot be restored is
    // named and the others are restored.
    auto take = [&out](Json& e, size_t place) {
        const std::optional<QString> why = unrestorable(e);
        if (!why) {
            out.entries.push_back(std::move(e));
            return;
        }
        const Json* name = json_util::find(e, "name");
        const QString called = name && name->is_string()
                                   ? QString::fromStdString(name->get<std::string>())
                                   : QStringLiteral("entry %1").arg(place + 1);
        debugPrint(QStringLiteral("Preset import: %1 is not restored: %2").arg(called, *why));
        out.unreadable.append(called);
    };
    Json* data = doc->contains("data") ? &(*doc)["data"] : nullptr;
    if (*type == "preset-single") {
        // A file whose one entry names no preset is no backup of one.
        if (!data || !isEntry(*data)) {
            out.error = kInvalidData;
            return out;
        }
        take(*data, 0);
    } else if (*type == "preset-multiple") {
        if (!data || !data->is_array()) {
            out.error = kInvalidData;
            return out;
        }
        out.entries.reserve(data->size());
        for (size_t i = 0; i < data->size(); ++i) take((*data)[i], i);
    } else {
        out.unknownType = true;
    }
    return out;
}

}  // namespace

void PresetsStorage::presetsFromJson(const QByteArray& text, ResultCallback<PresetImport> done) {
    if (refusedWhileReading([done](const Status& s) {
            if (done) done(Result<PresetImport>::failure(s.error));
        }))
        return;
    if (text.size() > kMaxBackupBytes) {
        later([done, size = text.size()]() {
            if (done) done(Result<PresetImport>::failure(tooLargeToRestore(size)));
        });
        return;
    }
    auto import = std::make_shared<Import>();
    import->text = text;
    import->done = std::move(done);
    // One restore at a time, in the order they were asked for.
    _imports.push_back(std::move(import));
    if (_imports.size() == 1) startImport();
}

void PresetsStorage::startImport() {
    std::shared_ptr<Import> import = _imports.front();
    std::weak_ptr<int> alive = _alive;
    // The parse of a large backup takes a good part of a second: off the event loop.
    QThreadPool::globalInstance()->start([this, alive, import] {
        auto decoded = std::make_shared<DecodedBackup>(decodeBackup(import->text));
        import->text = QByteArray();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, import, decoded] {
                if (alive.expired()) return;
                if (!decoded->error.isEmpty()) return finishImport(decoded->error);
                import->entries = std::move(decoded->entries);
                import->summary.unknownType = decoded->unknownType;
                import->summary.unreadable = std::move(decoded->unreadable);
                importSlice();
            },
            Qt::QueuedConnection);
    });
}

void PresetsStorage::importSlice() {
    std::shared_ptr<Import> import = _imports.front();
    QElapsedTimer slice;
    slice.start();
    if (!_index) _index = std::make_unique<LookupIndex>(_categories);
    const size_t storedBefore = static_cast<size_t>(import->summary.stored);
    while (import->next < import->entries.size()) {
        importEntry(std::move(import->entries[import->next]), *import);
        import->entries[import->next] = Json();
        ++import->next;
        if (slice.elapsed() >= kImportSliceMs) break;
    }
    if (static_cast<size_t>(import->summary.stored) != storedBefore) rebuildCategoryNames();
    const int total = static_cast<int>(import->entries.size());
    if (import->next < import->entries.size()) {
        Q_EMIT importProgress(static_cast<int>(import->next), total);
        later([this] { importSlice(); });
        return;
    }
    finishImport({});
}

void PresetsStorage::finishImport(const QString& error) {
    std::shared_ptr<Import> import = _imports.front();
    _imports.pop_front();
    const ResultCallback<PresetImport> done = import->done;
    PresetImport summary = import->summary;
    if (!error.isEmpty()) {
        later([done, error]() {
            if (done) done(Result<PresetImport>::failure(error));
        });
    } else if (summary.stored == 0) {
        later([done, summary]() {
            if (done) done(Result<PresetImport>::success(summary));
        });
    } else {
        // The import completes when the write that carries it has finished.
        commit([done, summary](bool ok) mutable {
            if (!done) return;
            summary.unsaved = !ok;
            done(Result<PresetImport>::success(summary));
        });
    }
    if (!_imports.empty()) startImport();
}

void PresetsStorage::importEntry(Json e, Import& import) {
    PresetImport& summary = import.summary;
    // A backup's names are cut as typed ones are, before they are looked up.
    const QString category = cutName(QString::fromStdString(e["category"].get<std::string>()));
    QString name = cutName(QString::fromStdString(e["name"].get<std::string>()));
    e.erase("category");
    if (!e.contains("product_id")) e["product_id"] = "mighty_plug_air";
    PresetCategory* cat = _index->categories.value(category);
    auto sameAs = [&e](const StoredPreset* x) {
        return x->withMap([&e](const Json& m) { return equivalent(e, m, true); });
    };
    auto heldBefore = [&import, &sameAs](const StoredPreset* x) {
        return !import.storedUuids.contains(x->uuid()) && sameAs(x);
    };
    if (cat) {
        LookupIndex::Category& in = _index->of(cat);
        // Already there, under any name: a backup restored twice, an edited preset restored
        // again, or one renamed in the library since it was backed up.
        const auto same = in.contents.constFind(presetContentHash(e));
        if (same != in.contents.constEnd() && std::any_of(same->begin(), same->end(), heldBefore)) {
            ++summary.alreadyThere;
            return;
        }
        // An earlier entry of this same backup of the same name is compared too.
        const StoredPreset* x = in.names.value(name);
        if (x && sameAs(x)) {
            ++summary.alreadyThere;
            return;
        }
        // The preset in the library may hold keys the entry lacks (it was backed up
        // before they came), which the content's hash cannot see past.
        const std::vector<const StoredPreset*> holders =
            LookupIndex::holdingAll(in, presetValueHashes(e));
        if (std::any_of(holders.begin(), holders.end(), heldBefore)) {
            ++summary.alreadyThere;
            return;
        }
        if (x) {
            int tried = 0;
            const std::optional<QString> free = freeNameAmong(
                name, [&in](const QString& n) { return in.names.contains(n); },
                in.freeFrom.value(name, 1), &tried);
            in.freeFrom.insert(name, tried + 1);
            if (!free) {
                ++summary.noFreeName;
                return;
            }
            name = *free;
        }
    } else {
        _categories.push_back(PresetCategory::create(category, uuidV4()));
        cat = _categories.back().get();
        _index->categories.insert(category, cat);
        (void)_index->of(cat);  // indexed while still empty
    }
    QString uuid;
    do {
        uuid = uuidV4();
    } while (_index->uuids.contains(uuid));
    e["new"] = true;
    e["name"] = name.toStdString();
    e["uuid"] = uuid.toStdString();
    cat->_presets.push_back(StoredPreset::fromMap(std::move(e)));
    _index->uuids.insert(uuid);
    import.storedUuids.insert(uuid);
    LookupIndex::addName(_index->of(cat), *cat->_presets.back());
    ++summary.stored;
}
