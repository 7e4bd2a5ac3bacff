#include "platform/PresetsStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <limits>

#include "platform/FileRewriter.h"
#include "platform/PlatformUtils.h"
#include "platform/PresetLibraryCodec.h"
#include "utilities/DebugPrint.h"
#include "utilities/Scheduler.h"
#include "utilities/Uuid.h"

namespace {

PresetsStorage* g_instance = nullptr;

constexpr int kWaitStepMs = 200;
constexpr int kMaxWaits = 20;
constexpr int kMaxFreeNameTries = 999;
const QString kErrorSaving = QStringLiteral("Error saving file");
const QString kCategoryNotFound = QStringLiteral("Category not found");
const QString kPresetNotFound = QStringLiteral("Preset not found");
const QString kCantClone = QStringLiteral("Can't clone preset");

Status statusOf(bool ok) { return ok ? Status::success() : Status::failure(kErrorSaving); }

std::shared_ptr<DecodedLibrary> readLibraryFile(const QString& path) {
    auto d = std::make_shared<DecodedLibrary>();
    if (!QFileInfo::exists(path)) {
        d->readable = true;  // no library yet: empty, and nothing to keep
        return d;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->error = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        *d = PresetLibraryCodec::decode(bytes);
    }
    if (!d->readable) FileRewriter::keepUnreadable(path, d->error);
    return d;
}

}  // namespace

PresetsStorage& PresetsStorage::instance() {
    if (!g_instance) g_instance = new PresetsStorage();
    return *g_instance;
}

void PresetsStorage::resetForTests() {
    if (!g_instance) return;
    QThreadPool::globalInstance()->waitForDone();
    FileRewriter::waitAllIdle();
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

void PresetsStorage::init(std::function<void()> done) {
    _categoryNames.clear();
    const std::optional<QString> dir = PlatformUtils::getAppDataDirectory();
    if (!dir) {
        // No folder: the library works in memory for the run and never counts as loaded.
        debugPrint(QStringLiteral("No application data folder; the preset library is kept in memory only"));
        rebuildCategoryNames();
        later(std::move(done));
        return;
    }
    const QString path = QDir(*dir).filePath(QStringLiteral("presets.json"));
    std::weak_ptr<int> alive = _alive;
    QThreadPool::globalInstance()->start([this, alive, path, done = std::move(done)]() mutable {
        auto decoded = readLibraryFile(path);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, decoded, path, done = std::move(done)]() mutable {
                if (alive.expired()) return;
                finishLoading(decoded, path, std::move(done));
            },
            Qt::QueuedConnection);
    });
}

void PresetsStorage::finishLoading(std::shared_ptr<DecodedLibrary> decoded, QString path,
                                   std::function<void()> done) {
    // The file becomes known only now, so nothing done before can overwrite it unread.
    _filePath = std::move(path);
    _rewriter = std::make_unique<FileRewriter>(FileRewriter::Deferred{}, _filePath,
                                               [this] { return PresetLibraryCodec::snapshot(_categories); });
    connect(_rewriter.get(), &FileRewriter::written, this, [this](bool) { Q_EMIT changed(); });

    _categories.clear();
    bool rewrite = false;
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
    }
    rebuildCategoryNames();
    _loaded = true;
    if (rewrite) commit();
    if (done) done();
}

void PresetsStorage::waitLoading(std::function<void()> done) { waitStep(kMaxWaits, std::move(done)); }

void PresetsStorage::waitStep(int waitsLeft, std::function<void()> done) {
    if (_loaded || waitsLeft <= 0) {
        if (done) done();
        return;
    }
    std::weak_ptr<int> alive = _alive;
    Scheduler::instance().singleShot(kWaitStepMs, [this, alive, waitsLeft, done = std::move(done)]() mutable {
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

const PresetCategory* PresetsStorage::findCategoryByName(const QString& name) const { return categoryByName(name); }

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

PresetsStorage::PresetPtr PresetsStorage::findPreset(const QString& name, const QString& category) const {
    return findPresetInCategory(name, categoryByName(category));
}

PresetsStorage::PresetPtr PresetsStorage::findPresetInCategory(const QString& name,
                                                               const PresetCategory* category) const {
    if (!category) return nullptr;
    const int i = category->indexOf(name);
    return i < 0 ? nullptr : category->presets()[static_cast<size_t>(i)];
}

PresetsStorage::PresetPtr PresetsStorage::findPresetByUuid(const QString& uuid) const {
    const Location loc = locateByUuid(uuid);
    if (!loc.valid()) return nullptr;
    return _categories[static_cast<size_t>(loc.category)]->presets()[static_cast<size_t>(loc.index)];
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

PresetsStorage::PresetPtr PresetsStorage::findAdjacentPreset(const QString& uuid, bool across,
                                                             PresetChangeDirection direction) const {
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

std::optional<QString> PresetsStorage::findFreeName(const QString& name, const QString& category) const {
    static const QRegularExpression trailingNumber(QStringLiteral("\\(([0-9]+)\\)$"));
    const PresetCategory* cat = categoryByName(category);
    QString n = name;
    for (int i = 1; i <= kMaxFreeNameTries; ++i) {
        QString candidate;
        const QRegularExpressionMatch m = trailingNumber.match(n);
        bool fits = false;
        const qint64 k = m.hasMatch() ? m.captured(1).toLongLong(&fits) : 0;
        // A number too big to raise is treated as plain text, so it never wraps around.
        if (fits && k < std::numeric_limits<qint64>::max()) {
            n = n.left(m.capturedStart(0)) + QLatin1Char('(') + QString::number(k + 1) + QLatin1Char(')');
            candidate = n;
        } else {
            candidate = n + QStringLiteral(" (%1)").arg(i);
        }
        if (!cat || cat->indexOf(candidate) < 0) return candidate;
    }
    return std::nullopt;
}

// ---- changes ----

Json& PresetsStorage::fixPresetCompatibility(Json& presetMap) const {
    if (!presetMap.is_object()) return presetMap;
    if (!presetMap.contains("product_id")) presetMap["product_id"] = "mighty_plug_air";
    if (!presetMap.contains("uuid")) presetMap["uuid"] = freshPresetUuid().toStdString();
    return presetMap;
}

QString PresetsStorage::savePreset(Json preset, const QString& name, const QString& category) {
    if (!preset.is_object()) {
        debugPrint(QStringLiteral("savePreset: the preset is not a JSON object; nothing stored"));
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
    commit();
    return result;
}

void PresetsStorage::renameCategory(const QString& oldName, const QString& newName, StatusCallback done) {
    PresetCategory* cat = categoryByName(oldName);
    if (!cat) {
        later([done]() {
            if (done) done(Status::failure(kCategoryNotFound));
        });
        return;
    }
    cat->setName(newName);
    commit([done](bool ok) {
        if (done) done(statusOf(ok));
    });
}

void PresetsStorage::deleteCategory(const QString& name, ResultCallback<QStringList> done) {
    auto it = std::find_if(_categories.begin(), _categories.end(), [&](const auto& c) { return c->name() == name; });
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
        done(ok ? Result<QStringList>::success(uuids) : Result<QStringList>::failure(kErrorSaving));
    });
}

void PresetsStorage::changePresetCategory(const QString& oldCategory, const QString& presetName,
                                          const QString& newCategory, StatusCallback done) {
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

void PresetsStorage::duplicatePreset(const QString& category, const QString& presetName, StatusCallback done) {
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

void PresetsStorage::renamePreset(const StoredPreset& preset, const QString& newName, StatusCallback done) {
    const Location loc = locateByUuid(preset.uuid());
    if (!loc.valid()) {
        later([done]() {
            if (done) done(Status::failure(kPresetNotFound));
        });
        return;
    }
    _categories[static_cast<size_t>(loc.category)]->_presets[static_cast<size_t>(loc.index)]->edit(
        [n = newName.toStdString()](Json& m) { m["name"] = n; });
    commit([done](bool ok) {
        if (done) done(statusOf(ok));
    });
}

void PresetsStorage::deletePreset(const StoredPreset& preset, StatusCallback done) {
    deletePreset(preset.uuid(), std::move(done));
}

void PresetsStorage::deletePreset(const QString& uuid, StatusCallback done) {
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
    const int count = static_cast<int>(_categories.size());
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count - 1) return false;
    std::unique_ptr<PresetCategory> c = std::move(_categories[static_cast<size_t>(oldIndex)]);
    _categories.erase(_categories.begin() + oldIndex);
    _categories.insert(_categories.begin() + newIndex, std::move(c));
    commit();
    return true;
}

bool PresetsStorage::reorderPresets(int oldItemIndex, int oldCategoryIndex, int newItemIndex, int newCategoryIndex) {
    const int count = static_cast<int>(_categories.size());
    if (oldCategoryIndex < 0 || oldCategoryIndex >= count || newCategoryIndex < 0 || newCategoryIndex >= count)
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
    StoredPreset& p = *_categories[static_cast<size_t>(loc.category)]->_presets[static_cast<size_t>(loc.index)];
    if (!p.hasNewFlag()) return;
    p.edit([](Json& m) { m.erase("new"); });
    commit();
}
