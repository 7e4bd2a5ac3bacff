#pragma once

#include <QString>
#include <QUuid>

// A random version-4 UUID in its 36-character text form.
inline QString uuidV4() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
