#include "audio/widgets/SetlistPlayerViews.h"

SetlistMiniPlayer::SetlistMiniPlayer(QWidget* parent) : QWidget(parent) {}

SetlistPlayer::SetlistPlayer(QWidget* parent) : QWidget(parent) {}
