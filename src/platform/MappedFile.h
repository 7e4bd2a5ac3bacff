#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// A file's bytes for reading, mapped into memory rather than copied into a buffer: a
// large preset library is read sooner that way, and the pages are the system's file
// cache, so holding them costs no memory of the program's own. When the system cannot
// map the file, its bytes are read into memory instead.
//
// The mapping shows the file as it is while mapped: keep it only while reading, and
// copy what must outlive it.
class MappedFile {
public:
    explicit MappedFile(const QString& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file could not be opened or read; error() then says why.
    bool ok() const { return _ok; }
    const QString& error() const { return _error; }

    // The bytes (not copied; valid while this object lives).
    const QByteArray& bytes() const { return _bytes; }

private:
    bool _ok = false;
    QString _error;
    void* _map = nullptr;
    size_t _mapSize = 0;
    QByteArray _bytes;
};
