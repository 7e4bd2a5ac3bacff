#include "UI/utils/NumberInput.h"

#include <QLocale>
#include <cmath>

std::optional<double> parseNumberInput(const QString& text) {
    QLocale c = QLocale::c();
    // Group separators would let "1,000" pass as a thousand and "1,5" as fifteen.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}
