/*
 * Surrounds pages with what they need when a test opens them over a bare window: empty singletons,
 * fake players, and a folder of music standing as the media library. Gestures and finders then act
 * on whatever the test opened over that window. Tear-down follows a strict order: dialogs, the
 * window, the player, pending file writes, the track data and last the media library, so that
 * users go before what they use. Stored files are read through fileJson(), which waits for pending
 * writes first.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "UI/WidgetEvents.h"
#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/MediaLibraryBrowser.h"
#include "UI/pages/jamTracks/RowList.h"
#include "UI/popups/AppDialog.h"
#include "UI/widgets/common/WindowPage.h"
#include "audio/media_library/FolderMediaLibrary.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"
#include "platform/FileRewriter.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/FakeAudioPlayer.h"
#include "support/MusicFolder.h"
#include "support/SimulatedAmpWorld.h"

// A world for the Jam Tracks pages: virtual time, an empty data folder and track
// library, fake audio players, a generated music folder as the media library, and a
// window to open full pages over.
class JamTracksWorld : public ::testing::Test {
public:
    JamTracksWorld() {
        TrackData::resetForTests();
        SetlistPlayerState::resetForTests();
        // The list of artists is static and would otherwise carry over from one test's music
        // folder to the next.
        MediaLibraryBrowser::artists().clear();
        media = std::make_unique<FolderMediaLibrary>(musicDir.path());
        // Only a raw pointer is handed over and media stays the owner, so the destructor takes the
        // instance away before it frees the object.
        MediaLibrary::setInstance(media.get());
        window = std::make_unique<QWidget>();
        window->resize(480, 800);
    }
    ~JamTracksWorld() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppDialog*>(w); d && d->isVisible()) d->closeThen(nullptr);
        // This flush deletes the closed dialogs while the window still exists; the one after
        // window.reset() deletes what the window's end left for later.
        widget_events::flushDeletes();
        window.reset();
        widget_events::flushDeletes();
        SetlistPlayerState::resetForTests();
        // Writes still running must end before the library is reset and before the data folder
        // goes with the fixture's members.
        FileRewriter::waitAllIdle();
        TrackData::resetForTests();
        MediaLibrary::setInstance(nullptr);
        media.reset();
        MediaLibraryBrowser::artists().clear();
    }

    // ---- the library ----
    // Tracks "Track 1".."Track n" with paths "/music/<i>.wav" and uuids "u-<i>".
    TrackData& library(int n) {
        TrackData& d = TrackData::instance();
        // Numbers start at 1 but list positions at 0: in an empty library, library(3) puts "Track
        // 1" at tracks[0]. The numbering restarts on each call.
        for (int i = 1; i <= n; ++i)
            d.tracks.push_back(std::make_shared<JamTrack>(QString("Track %1").arg(i),
                                                          QString("/music/%1.wav").arg(i),
                                                          QString("u-%1").arg(i)));
        d.saveTracks();
        return d;
    }
    Json fileJson(const QString& name) {
        // The wait lets running writes reach the disk, and the events after it run what they left
        // queued. A failed wait is recorded, but the file is still read.
        EXPECT_TRUE(FileRewriter::waitAllIdle());
        QCoreApplication::processEvents();
        return readFileJson(world.data.file(name));
    }
    // (name, path) of each track as "tracks.json" holds them.
    std::vector<std::pair<QString, QString>> storedTracks() {
        std::vector<std::pair<QString, QString>> out;
        for (const Json& t : fileJson("tracks.json"))
            out.emplace_back(QString::fromStdString(t["name"]), QString::fromStdString(t["path"]));
        return out;
    }

    // ---- gestures ----
    static void tap(QWidget* w) {
        const QPointF c = QRectF(w->rect()).center();
        widget_events::press(w, c);
        widget_events::release(w, c);
    }
    void longPress(QWidget* w) {
        const QPointF c = QRectF(w->rect()).center();
        widget_events::press(w, c);
        // The clock must advance before the release, or the row would take the gesture for a tap.
        world.clock.advance(JamListRow::longPressMs);
        widget_events::release(w, c);
    }
    static JamListRow* rowAt(RowList* list, int i) {
        // The cast is unchecked, so this is only for lists whose rows are JamListRow.
        return static_cast<JamListRow*>(list->row(i));
    }
    static QStringList titles(RowList* list) {
        QStringList out;
        // Hidden rows are skipped, so places in the result can differ from row numbers: with row 1
        // of 3 hidden, the second title is that of row 2. isHidden() is asked because isVisible()
        // is also false for rows whose window is not shown.
        for (int i = 0; i < list->rowCount(); ++i)
            if (!list->row(i)->isHidden()) out << rowAt(list, i)->title();
        return out;
    }

    // ---- full pages and dialogs ----
    // The topmost open full page of the window of type T, or nullptr.
    template <class T = WindowPage>
    T* topPage() {
        T* found = nullptr;
        // The loop runs to the end on purpose: Qt keeps child widgets in stacking order with a
        // raised one last, so the last visible match is the topmost.
        for (QObject* o : window->children())
            if (auto* p = qobject_cast<T*>(o); p && p->isVisible()) found = p;
        return found;
    }
    static AppDialog* topDialog() {
        AppDialog* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppDialog*>(w); d && d->isVisible()) found = d;
        return found;
    }

    // Declared first and so destroyed last: its clock and data folder outlive the players, the
    // media library and the window.
    SimulatedAmpWorld world;
    FakeAudioPlayerFactory players;
    // Stands before media, which is built from its path and is destroyed before the folder is
    // removed.
    QTemporaryDir musicDir;
    std::unique_ptr<FolderMediaLibrary> media;
    std::unique_ptr<QWidget> window;
};
