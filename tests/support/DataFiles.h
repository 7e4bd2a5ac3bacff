#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "utilities/Json.h"

// Small file helpers for tests of the data files.
inline QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

inline Json readFileJson(const QString& path) {
    auto parsed = json_util::parse(readFileBytes(path));
    return parsed ? *parsed : Json();
}

// Files of dir named "<name>.unreadable-*".
inline QStringList keptAside(const QString& dir, const QString& name) {
    return QDir(dir).entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files);
}
