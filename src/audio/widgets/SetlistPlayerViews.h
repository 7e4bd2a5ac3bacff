#pragma once

#include <QWidget>

// The two views of the setlist player at the bottom of the Jam Tracks tab. Both follow
// SetlistPlayerState::instance() and need no arguments.

// One line: expand, the track's title, play/pause and next.
class SetlistMiniPlayer : public QWidget {
    Q_OBJECT
public:
    explicit SetlistMiniPlayer(QWidget* parent = nullptr);
};

// The full player: transport, position, loop, speed and pitch, and the amplifier's volume.
class SetlistPlayer : public QWidget {
    Q_OBJECT
public:
    explicit SetlistPlayer(QWidget* parent = nullptr);
};
