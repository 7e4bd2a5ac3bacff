/*
 * Tries the list's entries in order and stops at the first one found.
 */
#include "utilities/ListStringExtension.h"

bool ListStringExtension::containsPartial(const QStringList& list, const QString& text) {
    for (const QString& part : list)
        if (text.contains(part, Qt::CaseSensitive)) return true;
    return false;
}
