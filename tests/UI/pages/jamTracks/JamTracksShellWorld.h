/*
 * Gives the tab's tests a fixture with helpers to fill the track library, make gestures on rows
 * and reach open menus and dialogs. The track data, the setlist player and the presets are
 * singletons, so the fixture resets them around a test to keep its state from the next one. A test
 * adds tracks first, then setlists that name them by index, then plays, with the virtual clock
 * running what is due. The helpers that read stored setlists look at the file on disk, so a change
 * made in memory needs flushWrites() before them.
 */
#pragma once

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>

#include "UI/pages/jamTracks/JamListRow.h"
#include "UI/pages/jamTracks/ReorderableRows.h"
#include "UI/pages/jamTracks/TracksPage.h"
#include "UI/popups/InputDialog.h"
#include "UI/shell/ShellWorld.h"
#include "audio/SourceResolver.h"
#include "audio/setlist_player/SetlistPlayerState.h"
#include "audio/trackdata/TrackData.h"
#include "platform/PresetsStorage.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/FakeAudioPlayer.h"

// The Jam Tracks tab's world: the shell's world with a loaded preset library, an empty track
// library in the test's data folder and fake audio players, so tracks open and play in virtual
// time.
class JamTracksTest : public ShellTest {
protected:
    JamTracksTest() {
        SourceResolver::resetForTests();
        PresetsStorage::resetForTests();
        bool done = false;
        // The callback writes to a local by reference, so the constructor spins the event loop
        // until it has run. Test bodies then start with the presets loaded.
        PresetsStorage::instance().init([&] { done = true; });
        spinUntil([&] { return done; });
    }
    ~JamTracksTest() override {
        // Menus close while the data their entries act on still exists, and the player is reset
        // before the library that its setlist's tracks come from.
        closeMenus();
        SetlistPlayerState::resetForTests();
        TrackData::resetForTests();
        PresetsStorage::resetForTests();
    }

    static TrackData& data() { return TrackData::instance(); }
    static SetlistPlayerState& player() { return SetlistPlayerState::instance(); }

    // Tracks "T0".."Tn-1" at "/music/<i>.wav" with uuids "u<i>".
    static void addTracks(int n) {
        // Numbering starts at 0 on each call, so a second call appends tracks with names and uuids
        // already in use: addTracks(1) and then addTracks(2) gives u0, u0, u1.
        for (int i = 0; i < n; ++i)
            data().tracks.push_back(std::make_shared<JamTrack>(
                QString("T%1").arg(i), QString("/music/%1.wav").arg(i), QString("u%1").arg(i)));
        data().saveTracks();
    }
    // A user setlist holding the library's tracks at those indices.
    static SetlistPtr addSetlist(const QString& name, const QList<int>& tracks = {}) {
        // The setlist is put in memory only; unlike addTracks(), nothing is saved here. The
        // indices must exist in the library, so addTracks() comes first.
        auto s = std::make_shared<Setlist>(name);
        for (int i : tracks) s->addTrack(data().tracks.at(size_t(i)));
        data().setlists.push_back(s);
        return s;
    }
    static QStringList itemNames(const Setlist& s) {
        QStringList names;
        for (const SetlistItem& i : s.items) names << i.track->name;
        return names;
    }
    static QStringList setlistNames() {
        QStringList names;
        for (const auto& s : data().setlists) names << s->name;
        return names;
    }
    // The setlist names stored in setlists.json once the pending writes are done.
    static QStringList storedSetlistNames() {
        QStringList names;
        const Json list = readFileJson(data().setlistsFile());
        // Without a stored array the result stays empty, so the caller's comparison fails rather
        // than the reading.
        if (list.is_array())
            for (const Json& s : list) names << QString::fromStdString(s.value("name", ""));
        return names;
    }
    static QStringList storedItemUuids(const QString& setlist) {
        QStringList uuids;
        const Json list = readFileJson(data().setlistsFile());
        if (!list.is_array()) return uuids;
        // The loop goes on after a match, so two stored setlists of the same name give their uuids
        // one after the other.
        for (const Json& s : list)
            if (QString::fromStdString(s.value("name", "")) == setlist)
                for (const Json& u : s["tracks"])
                    uuids << QString::fromStdString(u.get<std::string>());
        return uuids;
    }
    static void flushWrites() {
        bool done = false;
        // The status is ignored: this waits for the save to end, and whether it worked shows in
        // what the stored names and uuids turn out to be.
        data().saveSetlists([&](const Status&) { done = true; });
        spinUntil([&] { return done; });
    }

    // Lets the layouts place what was added, as the next frame would.
    static void layOut() {
        // Only layout requests are delivered. Other posted events, deferred deletions among them,
        // stay in the queue.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    static QStringList rowTitles(const ReorderableRows* list) {
        QStringList titles;
        for (const JamListRow* r : list->rows()) titles << r->title();
        return titles;
    }
    static void tap(QWidget* w) {
        const QPointF c(w->width() / 2.0, w->height() / 2.0);
        widget_events::press(w, c);
        widget_events::release(w, c);
    }
    void longPress(QWidget* w, QPointF at = {-1, -1}) {
        // A negative x stands for the middle of the widget. The clock must move between press and
        // release, since without that the gesture would be a tap.
        if (at.x() < 0) at = QPointF(w->width() / 2.0, w->height() / 2.0);
        widget_events::press(w, at);
        world.clock.advance(JamListRow::longPressMs);
        widget_events::release(w, at);
    }
    // Drags a row by its handle down (or up) by rows whole rows, releasing there.
    static void dragHandle(JamListRow* row, double rows) {
        // The distance is worked out from the row's height and the handle's size, so the rows must
        // have been laid out before these are read.
        layOut();
        QWidget* h = row->handle();
        const QPointF start(h->width() / 2.0, h->height() / 2.0);
        const QPointF end(start.x(), start.y() + rows * row->height());
        widget_events::press(h, start);
        // The pointer goes 2 pixels down first and then straight to the end. With a row 56 high,
        // rows = 2 ends 112 pixels below the start and rows = -1.5 ends 84 pixels above it.
        widget_events::move(h, QPointF(start.x(), start.y() + 2));
        widget_events::move(h, end);
        widget_events::release(h, end);
    }

    // Plays the setlist's track at index and waits until it plays.
    void play(const SetlistPtr& setlist, int index) {
        // The setlist is set first because index is a place in it, not in the library: with a
        // setlist made from {1}, index 0 plays "T1".
        player().setlist = setlist;
        player().openTrack(index);
        world.clock.runDue();
    }
    QString playingUri() const {
        // Empty when no track is open. The cast is unchecked and relies on the player being a fake
        // one.
        return player().automation
                   ? static_cast<FakeAudioPlayer&>(player().automation->player()).uri
                   : QString();
    }

    static QMenu* shownMenu() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) return m;
        return nullptr;
    }
    static void choose(QMenu* menu, const QString& text) {
        // Triggers the first entry with exactly this text and leaves the loop at once. A missing
        // entry is recorded as a failure, but the test goes on. The menu must not be null, which
        // is what shownMenu() gives when no menu is visible.
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                a->trigger();
                menu->close();
                return;
            }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }
    static void closeMenus() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) m->close();
    }
    template <class D>
    static D* lastDialog() {
        const auto dialogs = openDialogs();
        // Searched from the end, so of two open dialogs of the same type the later one in the list
        // is given.
        for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
            if (auto* d = qobject_cast<D*>(*it)) return d;
        return nullptr;
    }
    // Types into the open input dialog and presses its confirm button; gives the
    // error shown (empty when it was accepted).
    static QString enter(const QString& text) {
        auto* d = lastDialog<InputDialog>();
        if (!d) return QStringLiteral("<no dialog>");
        d->field()->setText(text);
        d->confirmButton()->click();
        // A dialog that accepted the text is gone after this flush, so finding the same one again
        // means that it refused. The comparison with d keeps a second input dialog, opened by the
        // confirmation, from being taken for a refusal.
        widget_events::flushDeletes();
        return lastDialog<InputDialog>() == d ? d->errorText() : QString();
    }
    static void press(const QString& button) {
        AppDialog* d = openDialogs().isEmpty() ? nullptr : openDialogs().last();
        // A failed assertion leaves only this helper, and the calling test runs on.
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->button(button), nullptr) << button.toStdString();
        d->button(button)->click();
        widget_events::flushDeletes();
    }
    static QString dialogMessage() {
        AppDialog* d = openDialogs().isEmpty() ? nullptr : openDialogs().last();
        if (!d) return {};
        QStringList texts;
        // Gathers the non-empty labels other than the title, one per line.
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l != d->titleLabel() && !l->text().isEmpty()) texts << l->text();
        return texts.join('\n');
    }

    // Members are destroyed after the destructor's body, so the factory is still there while the
    // setlist player is reset.
    FakeAudioPlayerFactory audio;
};
