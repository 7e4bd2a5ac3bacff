#pragma once

#include <QByteArray>
#include <QString>

// Reads a data file whole at start-up, and says what is there: no file, its bytes, or why
// what is there cannot be used. A symlink loop, a folder, a device or a file far over its
// real-use size is unreadable (to be set aside and reported), never "no file".
class DataFileReader {
public:
    // The settings and the controller assignments are a few kilobytes in real use.
    static constexpr qint64 kSettingsLimit = 1024 * 1024;
    // The track library and setlists grow with the user's tracks; as for backups.
    static constexpr qint64 kLibraryLimit = 16 * 1024 * 1024;

    enum class State { Missing, Read, Unreadable };
    struct Result {
        State state = State::Missing;
        QByteArray bytes;
        QString reason;  // why it is unreadable
    };

    // Larger than maxBytes: unreadable, without reading a byte of it. A link that leads
    // nowhere is no file (a write creates its target).
    static Result read(const QString& path, qint64 maxBytes);
    // True when path names a file, or a link that cannot be followed (a loop); false for
    // nothing there and for a link whose target does not exist yet.
    static bool exists(const QString& path);
};
