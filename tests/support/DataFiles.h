#pragma once

#include <sys/stat.h>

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

// What must be set aside unread in a data file's place: a link to itself, or a file far
// over any real size (200 MB, sparse, so it costs no disk).
enum class Unreadable { linkLoop, huge };
inline const char* describe(Unreadable kind) {
    return kind == Unreadable::linkLoop ? "link loop" : "200 MB";
}
inline bool plant(const QString& path, Unreadable kind) {
    if (kind == Unreadable::linkLoop) return QFile::link(path, path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(200LL * 1024 * 1024);
}

// The entries "<name>.unreadable-*" of dir, links included.
inline QStringList setAsideEntries(const QString& dir, const QString& name) {
    return QDir(dir).entryList({name + QStringLiteral(".unreadable-*")},
                               QDir::Files | QDir::System);
}

// What is no regular file and must be refused without blocking: a named pipe (a read
// would wait for a writer) or a link to /dev/zero (a read would never end).
enum class NotAFile { pipe, deviceLink };
inline const char* describe(NotAFile kind) {
    return kind == NotAFile::pipe ? "named pipe" : "link to /dev/zero";
}
inline bool plant(const QString& path, NotAFile kind) {
    if (kind == NotAFile::deviceLink) return QFile::link(QStringLiteral("/dev/zero"), path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
