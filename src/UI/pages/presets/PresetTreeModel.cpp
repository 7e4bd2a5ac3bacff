/*
 * Presents the preset library to a tree view as rows, from a snapshot taken by refresh(). Callers
 * speak in library positions, the view in rows; the two differ by one below the drag placeholder,
 * and viewRow() and libraryRow() convert between them. What a row is gets worked out from its
 * position by kind(), on which most other lookups rest. Searching swaps the tree for a flat list
 * filtered from a name order that is kept between searches. After a change in the library the rows
 * stay as they were until the next refresh().
 */
#include "UI/pages/presets/PresetTreeModel.h"

#include <algorithm>

#include "platform/PresetsStorage.h"

namespace {
// internalId of top-level rows; children carry their category index + 1.
constexpr quintptr kTop = 0;
}  // namespace

PresetTreeModel::PresetTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void PresetTreeModel::keepNameOrder(const PresetsStorage* library) {
    if (library)
        _byName.update(*library);
    else
        _byName = {};
}

// Compares the library with what was sorted last, by address and name, and sorts again on a
// difference. The addresses can be trusted to mean the same presets because the presets list
// shares ownership of them: none can be freed and its address reused while it is remembered here.
// Moving a category border without changing the overall sequence does not count as a change.
void PresetTreeModel::NameOrder::update(const PresetsStorage& library) {
    // Still the library's presets in its order, under the same names?
    size_t n = 0;
    bool same = true;
    for (const auto& category : library.categories()) {
        for (const auto& preset : category->presets()) {
            if (same) {
                same = n < inLibrary.size() && inLibrary[n] == preset.get() &&
                       names[n] == preset->name();
            }
            // Counted on after a mismatch too, since n also sizes the lists below.
            ++n;
        }
    }
    // The count catches presets gone from the end: with A, B, C remembered and A, B in the
    // library, each one matches but 2 is not 3.
    if (same && n == inLibrary.size()) return;
    *this = {};
    inLibrary.reserve(n);
    names.reserve(n);
    presets.reserve(n);
    for (const auto& category : library.categories()) {
        for (const auto& preset : category->presets()) {
            inLibrary.push_back(preset.get());
            names.push_back(preset->name());
            presets.push_back(preset);
        }
    }
    // Plain character order: upper case before lower case; equal names in library order.
    std::stable_sort(presets.begin(), presets.end(), [](const auto& a, const auto& b) {
        return QString::compare(a->name(), b->name(), Qt::CaseSensitive) < 0;
    });
    lowered.reserve(n);
    // Filled after the sort, so that lowered[i] belongs to presets[i]; names, by contrast, stays
    // in library order.
    for (const auto& preset : presets) lowered.push_back(preset->name().toLower());
}

void PresetTreeModel::refresh(const PresetsStorage& library, const std::optional<QString>& search) {
    // A reset makes every index handed out before invalid and lets the view forget which rows are
    // expanded; categoryKey() is what still names a category afterwards.
    beginResetModel();
    _placeholder.reset();
    _categories.clear();
    _results.clear();
    // An empty text shows the tree, but one of spaces counts as a search: its trimmed needle is
    // empty and the whole library is listed by name.
    _searching = search.has_value() && !search->isEmpty();
    if (_searching) {
        // The results are the library in name order, filtered: the order is kept from key
        // to key while the library stays as it was, so a key costs one pass over the
        // names (sorting a large library's matches anew took most of each key's time).
        _byName.update(library);
        const QString needle = search->trimmed().toLower();
        for (size_t i = 0; i < _byName.presets.size(); ++i)
            if (needle.isEmpty() || _byName.lowered[i].contains(needle))
                _results.push_back(_byName.presets[i]);
    } else {
        _categories.reserve(library.categories().size());
        for (const auto& category : library.categories()) {
            CategoryRow row;
            row.name = category->name();
            const QString uuid = category->uuid();
            // The prefix keeps a name apart from the uuids: a category "Live" without one gets the
            // key "name:Live".
            row.key = uuid.isEmpty() ? QStringLiteral("name:") + row.name : uuid;
            row.presets.assign(category->presets().begin(), category->presets().end());
            _categories.push_back(std::move(row));
        }
    }
    endResetModel();
}

int PresetTreeModel::presetCount(int category) const {
    if (category < 0 || category >= categoryCount()) return 0;
    return int(_categories[size_t(category)].presets.size());
}

QString PresetTreeModel::categoryName(int category) const {
    if (category < 0 || category >= categoryCount()) return {};
    return _categories[size_t(category)].name;
}

QString PresetTreeModel::categoryKey(int category) const {
    if (category < 0 || category >= categoryCount()) return {};
    return _categories[size_t(category)].key;
}

// Category -1 stands for the top level, here and in the two conversions below.
bool PresetTreeModel::placeholderIn(int category) const {
    return _placeholder && _placeholder->category == category;
}

// With the placeholder before position 2, positions 0 and 1 keep their rows, and position 2 moves
// to row 3, because row 2 is the placeholder.
int PresetTreeModel::viewRow(int category, int position) const {
    if (placeholderIn(category) && position >= _placeholder->before) return position + 1;
    return position;
}

// The inverse of viewRow(): in the same example row 2 gives none and row 3 gives position 2.
std::optional<int> PresetTreeModel::libraryRow(int category, int row) const {
    if (placeholderIn(category)) {
        if (row == _placeholder->before) return std::nullopt;
        if (row > _placeholder->before) return row - 1;
    }
    return row;
}

PresetTreeModel::Kind PresetTreeModel::kind(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return Kind::None;
    // Tested before the id, because search results carry the top-level id as well.
    if (_searching) return index.row() < resultCount() ? Kind::Preset : Kind::None;
    if (index.internalId() == kTop) {
        const std::optional<int> at = libraryRow(-1, index.row());
        if (!at) return Kind::Placeholder;
        if (*at < categoryCount()) return Kind::Category;
        // The position just past the last category is the end target: with 3 categories, 0 to 2
        // are categories, 3 is the target and anything above is no row.
        return *at == categoryCount() ? Kind::EndTarget : Kind::None;
    }
    const int category = int(index.internalId() - 1);
    const std::optional<int> at = libraryRow(category, index.row());
    if (!at) return Kind::Placeholder;
    const int count = presetCount(category);
    if (*at < count) return Kind::Preset;
    return *at == count ? Kind::EndTarget : Kind::None;
}

int PresetTreeModel::categoryOf(const QModelIndex& index) const {
    if (!index.isValid() || _searching) return -1;
    // Holds for a category's end target and placeholder too, not just its presets: id 3 means
    // category 2.
    if (index.internalId() != kTop) return int(index.internalId() - 1);
    const std::optional<int> at = libraryRow(-1, index.row());
    if (!at || *at >= categoryCount()) return -1;
    return *at;
}

int PresetTreeModel::presetRowOf(const QModelIndex& index) const {
    if (_searching || kind(index) != Kind::Preset) return -1;
    return libraryRow(int(index.internalId() - 1), index.row()).value_or(-1);
}

// The caller shares ownership, so the preset outlives a refresh() that drops it from the model.
std::shared_ptr<const StoredPreset> PresetTreeModel::presetPtr(const QModelIndex& index) const {
    if (kind(index) != Kind::Preset) return nullptr;
    if (_searching) return _results[size_t(index.row())];
    const int category = int(index.internalId() - 1);
    return _categories[size_t(category)].presets[size_t(presetRowOf(index))];
}

// The plain pointer is kept alive by the model's own lists, so use it before the next refresh()
// and do not store it.
const StoredPreset* PresetTreeModel::presetAt(const QModelIndex& index) const {
    return presetPtr(index).get();
}

QModelIndex PresetTreeModel::categoryIndex(int category) const {
    // A category equal to the count is let through on purpose: it gives the index of the end
    // target. presetIndex() does the same with its row.
    if (_searching || category < 0 || category > categoryCount()) return {};
    return createIndex(viewRow(-1, category), 0, kTop);
}

QModelIndex PresetTreeModel::presetIndex(int category, int row) const {
    if (_searching || category < 0 || category >= categoryCount() || row < 0 ||
        row > presetCount(category))
        return {};
    return createIndex(viewRow(category, row), 0, quintptr(category) + 1);
}

QModelIndex PresetTreeModel::resultIndex(int row) const {
    if (!_searching || row < 0 || row >= resultCount()) return {};
    return createIndex(row, 0, kTop);
}

// Moves the placeholder as a removal and an insertion, not a reset, so the view keeps its expanded
// rows and scroll position during a drag. The member has to change between each begin and end
// call, since rowCount() reads it. The position must lie between 0 and the count of its parent; it
// is not checked here.
void PresetTreeModel::setPlaceholder(const std::optional<Placeholder>& placeholder) {
    // Mouse moves within one row ask for the same place again and again; this spares the view a
    // new layout.
    if (_placeholder == placeholder) return;
    if (_placeholder) {
        const int c = _placeholder->category;
        const QModelIndex parent = c < 0 ? QModelIndex() : createIndex(viewRow(-1, c), 0, kTop);
        beginRemoveRows(parent, _placeholder->before, _placeholder->before);
        _placeholder.reset();
        endRemoveRows();
    }
    if (placeholder && !_searching) {
        const int c = placeholder->category;
        const QModelIndex parent = c < 0 ? QModelIndex() : createIndex(viewRow(-1, c), 0, kTop);
        // The position can serve as the view row because the old placeholder is already gone and
        // nothing shifts the rows.
        beginInsertRows(parent, placeholder->before, placeholder->before);
        _placeholder = placeholder;
        endInsertRows();
    }
}

QModelIndex PresetTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0 || row >= rowCount(parent)) return {};
    if (!parent.isValid()) return createIndex(row, 0, kTop);
    if (kind(parent) != Kind::Category) return {};
    return createIndex(row, 0, quintptr(categoryOf(parent)) + 1);
}

QModelIndex PresetTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kTop) return {};
    // Worked out at each call, since a placeholder between categories moves the parent: before
    // position 0, category 1 stands at row 2.
    return createIndex(viewRow(-1, int(child.internalId() - 1)), 0, kTop);
}

int PresetTreeModel::rowCount(const QModelIndex& parent) const {
    if (_searching) return parent.isValid() ? 0 : resultCount();
    if (!parent.isValid()) {
        // No end target under an empty library: the list shows "Empty" instead.
        if (_categories.empty()) return placeholderIn(-1) ? 1 : 0;
        return categoryCount() + 1 + (placeholderIn(-1) ? 1 : 0);
    }
    if (kind(parent) != Kind::Category) return 0;
    const int category = categoryOf(parent);
    // The extra row is the end target, so an empty category still has one child to drop on. Five
    // presets give 6 rows, or 7 with the placeholder.
    return presetCount(category) + 1 + (placeholderIn(category) ? 1 : 0);
}

int PresetTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant PresetTreeModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    switch (kind(index)) {
        case Kind::Category:
            return categoryName(categoryOf(index));
        case Kind::Preset:
            if (const StoredPreset* p = presetAt(index)) return p->name();
            return {};
        default:
            return {};
    }
}

Qt::ItemFlags PresetTreeModel::flags(const QModelIndex& index) const {
    const Kind k = kind(index);
    // End targets and placeholders are left disabled, so the arrow keys pass over them.
    if (k == Kind::Category || k == Kind::Preset) return Qt::ItemIsEnabled;
    return Qt::NoItemFlags;
}
