#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class PresetsStorage;
class StoredPreset;

// The preset library as the list shows it: one top-level row per category (with its
// presets as children, then an empty drop target after the last one), and an empty
// drop target after the last category. In search mode the rows are the matching
// presets instead, flat and sorted by name.
//
// The model reads the library at every refresh() and keeps only which preset stands
// where (the stored presets themselves stay the library's). While a row is dragged it
// shows one placeholder row where the row would land.
class PresetTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Kind { None, Category, Preset, EndTarget, Placeholder };

    explicit PresetTreeModel(QObject* parent = nullptr);

    // Reads the library anew: the category tree, or with a search text (non-empty,
    // untrimmed) the results.
    void refresh(const PresetsStorage& library, const std::optional<QString>& search);
    // Sorts the library by name now, ahead of the first search text, and keeps that order
    // (brought up to date at each search) until called with none.
    void keepNameOrder(const PresetsStorage* library);
    bool searching() const { return _searching; }
    // Categories in the tree, or results in search mode.
    int categoryCount() const { return int(_categories.size()); }
    int resultCount() const { return int(_results.size()); }
    int presetCount(int category) const;
    QString categoryName(int category) const;
    // Names a category across refreshes: its uuid, or its name when it has none.
    QString categoryKey(int category) const;

    // ---- what a row is ----
    Kind kind(const QModelIndex& index) const;
    // The category index of a category row or of any child row; -1 for top-level end
    // target and search results.
    int categoryOf(const QModelIndex& index) const;
    // The library position of a preset row inside its category (search results: -1).
    int presetRowOf(const QModelIndex& index) const;
    const StoredPreset* presetAt(const QModelIndex& index) const;
    std::shared_ptr<const StoredPreset> presetPtr(const QModelIndex& index) const;
    QModelIndex categoryIndex(int category) const;
    QModelIndex presetIndex(int category, int row) const;
    QModelIndex resultIndex(int row) const;

    // ---- drag placeholder ----
    struct Placeholder {
        int category = -1;  // -1: between categories
        int before = 0;     // the library position it stands before
        bool operator==(const Placeholder& o) const {
            return category == o.category && before == o.before;
        }
    };
    void setPlaceholder(const std::optional<Placeholder>& placeholder);
    const std::optional<Placeholder>& placeholder() const { return _placeholder; }

    // ---- QAbstractItemModel ----
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct CategoryRow {
        QString name;
        QString key;
        std::vector<std::shared_ptr<const StoredPreset>> presets;
    };
    // The view row of a library position under a parent (the placeholder shifts it).
    int viewRow(int category, int position) const;
    // The library position of a view row; none for the placeholder row.
    std::optional<int> libraryRow(int category, int row) const;
    bool placeholderIn(int category) const;

    // Every preset of the library sorted by name, with its name lower-cased, kept while
    // searching; update() sorts again only when the library's presets or their names
    // have changed.
    struct NameOrder {
        std::vector<std::shared_ptr<const StoredPreset>> presets;
        std::vector<QString> lowered;
        // The library as it was sorted: its presets in library order, and their names.
        std::vector<const StoredPreset*> inLibrary;
        std::vector<QString> names;
        void update(const PresetsStorage& library);
    };

    bool _searching = false;
    NameOrder _byName;
    std::vector<CategoryRow> _categories;
    std::vector<std::shared_ptr<const StoredPreset>> _results;
    std::optional<Placeholder> _placeholder;
};
