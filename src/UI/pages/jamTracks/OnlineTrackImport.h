#pragma once

#include <QList>
#include <functional>

#include "UI/widgets/common/FloatingActionBubble.h"
#include "audio/online_sources/OnlineTrack.h"

class QWidget;

// What the tracks page's "Youtube" and "Online Source" bubbles do: stop the setlist
// player, open the search over the whole window, and append what comes back to the track
// library.
namespace online_track_import {

// Called after chosen tracks were appended (not yet saved); the page saves the library,
// clears its filter and scrolls to the new tracks.
using Added = std::function<void()>;

void openYoutube(QWidget* page, Added added);
void openOnlineSources(QWidget* page, Added added);

// Appends each track: named artist + " - " + title, its dataUrl as the path, a fresh uuid.
// Adds none and says why when the track library cannot take them all.
QString appendTracks(const OnlineTracks& tracks);

// The two bubbles, top first; every press first runs closeMenu. The page lists them only
// while the preference "hiddenSources" is set.
QList<Bubble> bubbles(QWidget* page, std::function<void()> closeMenu, Added added);

}  // namespace online_track_import
