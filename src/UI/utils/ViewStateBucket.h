#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

// View state that outlives the widgets that show it: a widget built anew (after a
// layout switch, say) reads back what its predecessor wrote. One store lives for the
// whole run; nothing in it is saved to disk.
class ViewStateBucket {
public:
    static ViewStateBucket& global();

    void write(const QString& id, const QVariant& value) { _values.insert(id, value); }
    void remove(const QString& id) { _values.remove(id); }
    bool contains(const QString& id) const { return _values.contains(id); }
    QVariant read(const QString& id) const { return _values.value(id); }

    // A value of another type than asked for reads as absent (or the default), so a
    // reader never misinterprets what a different writer left.
    std::optional<int> readInt(const QString& id) const;
    bool readBool(const QString& id, bool defaultValue = false) const;

    void clear() { _values.clear(); }

private:
    QHash<QString, QVariant> _values;
};
