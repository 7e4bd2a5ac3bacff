#pragma once

#include <QLabel>
#include <QPointer>
#include <vector>

#include "utilities/Async.h"
#include "utilities/Scheduler.h"

// The short notice at the bottom of the window that tells the result of an action: green
// for success, red for errors, deep orange for refusals. One shows at a time per window: a
// new one replaces the one showing. It hides itself after its time, counted on the
// Scheduler so tests can step through it.
//
// A notice about the user's data (a file set aside, a save that failed) stays until it is
// read, that is tapped: no later notice replaces it. Such notices queue, each shown when
// the one before is put away; the short notices show above the one waiting to be read.
class SnackBar : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Success, Error, Warning };

    // Shows text in the window of context (or over context itself when it has no window).
    // Returns the bar, owned by that window; null when context is null.
    static SnackBar* show(QWidget* context, const QString& text, Kind kind, int durationMs = 4000);
    // A notice that stays until it is tapped, queued behind those not read yet.
    static SnackBar* showUntilRead(QWidget* context, const QString& text, Kind kind);
    // The notice waiting to be read in the window of context (the one showing), or null.
    static SnackBar* unread(QWidget* context);
    // How many more wait behind it.
    static int queuedUnread(QWidget* context);
    // A completion for file saves: a failure shows its text in red over context (while
    // it lives); a success or a cancelled dialog shows nothing.
    static ResultCallback<QString> failureReporter(QWidget* context);
    // The bar showing in the window of context, or null: the short one when one shows
    // above a notice waiting to be read.
    static SnackBar* current(QWidget* context);

    Kind kind() const { return _kind; }
    // Puts the notice away now, as a tap does.
    void dismiss();
    static QColor colorOf(Kind kind);

    // Navigation that the bars of its window never cover (the bottom tab bar, the side
    // drawer): they sit above a bar along the bottom edge and beside one along a side.
    // Kept while the widget lives; its moves and resizes move the bars.
    static void keepClearOf(QWidget* navigation);
    // The part of the window a bar may take.
    static QRect freeArea(QWidget* host);

    ~SnackBar() override;

    // A press in window at that point: the bars it falls on are put away; the press
    // itself goes on to the control under them, as the bars take no mouse events.
    static void pressedAt(QWidget* window, const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* host, const QString& text, Kind kind, bool untilRead);
    // The pointer moved there: a short notice it comes over makes way for what is under it.
    static void pointerMovedTo(const QPoint& globalPosition);
    void place();
    static std::vector<SnackBar*> barsOf(QWidget* host);
    static void placeAll(QWidget* host);

    Kind _kind;
    bool _untilRead;
    bool _dismissed = false;
    bool _queued = false;
    bool _pointerInside = false;
    QPointer<QWidget> _host;
    TimerHandle _timeout;
};
