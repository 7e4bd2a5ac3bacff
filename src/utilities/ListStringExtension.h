#pragma once

#include <QString>
#include <QStringList>

class ListStringExtension {
public:
    // True when text contains at least one element of list as a substring
    // (case-sensitive; an empty element always matches). False for an empty list.
    static bool containsPartial(const QStringList& list, const QString& text);
};
