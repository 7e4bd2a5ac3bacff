#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>

// A file's bytes for reading, mapped into memory rather than copied into a buffer: a
// large preset library is read sooner that way, and the pages are the system's file
// cache, so holding them costs no memory of the program's own. When the system cannot
// map the file, its bytes are read into memory instead.
//
// A mapping shows the file as it is while mapped: another program writing it in place
// changes the bytes, and one cutting it short makes reading past the cut fail. Renaming
// or deleting the file does neither (the mapping keeps the old content). Without a
// guard, keep the mapping only while reading, and copy what must outlive it.
class MappedFile {
public:
    // againstWriters: while this object lives, a program that opens the file to write it
    // in place (or cuts it short) waits until it is let go, or at most the system's lease
    // break time (45 s by default), so the bytes stay as they were. Where the system
    // refuses that guard, the file is read into memory rather than mapped.
    enum class Guard { none, againstWriters };

    // Files up to this size are mapped whole at once: their pages come in with one call,
    // and letting go of parts of one while it is read costs more time than it saves
    // memory. Larger ones are mapped as they are read.
    static constexpr qint64 kPopulateBytes = 64 * 1024 * 1024;

    // whenHeld runs (on the reading thread) when another program holds the file for
    // writing, before the read waits for that program to let go: a caller that must not
    // wait that long can go on meanwhile.
    explicit MappedFile(const QString& path, Guard guard = Guard::none,
                        const std::function<void()>& whenHeld = {});
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file could not be opened or read, or is no regular file (a pipe, a
    // device); error() then says why.
    bool ok() const { return _ok; }
    const QString& error() const { return _error; }

    // The bytes (not copied; valid while this object lives).
    const QByteArray& bytes() const { return _bytes; }

    // True when the bytes stay as they are for as long as this object lives, whatever
    // happens to the file: they were read into memory, or the mapping is guarded (the
    // system may refuse the guard: files of another owner, files some program holds open
    // for writing, file systems without leases). Always so with Guard::againstWriters.
    bool stable() const { return _ok && (!_map || _guarded); }

    // Says that [begin, end) of bytes() is not needed for now: the pages that lie wholly
    // inside it stop counting as the process's memory, and the file's pages come back
    // when read again (so a guarded mapping reads the same bytes). Does nothing for bytes
    // read into memory, or outside the mapping. Safe on any thread.
    void letGo(const char* begin, const char* end) const;

    // Tests: every open finds the file held by another program until wait returns (on
    // the reading thread); empty restores real opens.
    static void setHeldForTests(std::function<void()> wait);

private:
    bool _ok = false;
    QString _error;
    void* _map = nullptr;
    size_t _mapSize = 0;
    int _fd = -1;
    bool _guarded = false;
    QByteArray _bytes;
};
