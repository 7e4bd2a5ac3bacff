/*
 * Shortens a name without splitting a surrogate pair.
 */
#include "utilities/NameLength.h"

QString cutName(const QString& name, int length) {
    if (name.size() <= length) return name;
    int cut = length;
    // At length 2, "a" plus a pair becomes "a".
    if (cut > 0 && name.at(cut - 1).isHighSurrogate()) --cut;
    return name.left(cut);
}
