/*
 * Cleans a name in steps whose order matters, as each works on what the last one left.
 */
#include "utilities/SafeFileName.h"

#include "utilities/NameLength.h"

namespace {

bool unsafe(char16_t u) {
    switch (u) {
        case u'/':
        case u'\\':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            return true;
        default:
            return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
    }
}

}  // namespace

QString safeFileName(const QString& name, const QString& fallback, const QString& extension) {
    QString kept = name.trimmed();
    // Replacing keeps the length, so a name of only "/" becomes "_" and never needs the fallback.
    for (QChar& c : kept)
        if (unsafe(c.unicode())) c = QLatin1Char('_');
    while (kept.startsWith(QLatin1Char('.'))) kept = kept.mid(1).trimmed();
    // The cut can end on a blank, hence another trim.
    if (kept.size() > maxSafeNameLength) kept = cutName(kept, maxSafeNameLength).trimmed();
    if (kept.isEmpty()) kept = fallback;
    return kept + extension;
}
