/*
 * Holds the shared store and its typed readers, which check the stored type before converting, so
 * an unknown id, read as an invalid QVariant, ends like a wrong type.
 */
#include "UI/utils/ViewStateBucket.h"

#include <limits>

ViewStateBucket& ViewStateBucket::global() {
    static ViewStateBucket bucket;
    return bucket;
}

std::optional<int> ViewStateBucket::readInt(const QString& id) const {
    const QVariant v = _values.value(id);
    switch (v.typeId()) {
        case QMetaType::Int:
            return v.toInt();
        case QMetaType::LongLong: {
            const qlonglong n = v.toLongLong();
            // 3000000000, say, reads as absent instead of being cut to another number.
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return std::nullopt;
            return static_cast<int>(n);
        }
        default:
            return std::nullopt;
    }
}

bool ViewStateBucket::readBool(const QString& id, bool defaultValue) const {
    const QVariant v = _values.value(id);
    return v.typeId() == QMetaType::Bool ? v.toBool() : defaultValue;
}
