#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

#include "utilities/Async.h"
#include "utilities/Scheduler.h"

class SnackBar;

// Tells who makes room for the notices of a window that they have come, gone or moved.
class SnackBarPlacement : public QObject {
    Q_OBJECT
public:
    static SnackBarPlacement& instance();
Q_SIGNALS:
    // The strip the notices of host take changed: whatever lies in it moves out of it.
    void changed(QWidget* host);
};

// The notices at the bottom of a window that tell the result of an action or news the user
// must hear: green for success, red for errors, deep orange for warnings, blue for
// progress. They stand in a strip of their own along the bottom of the window, above its
// navigation (the bottom tab bar, the side drawer): the page above them makes room (a
// window lays its pages out above the strip; a dialog grows by the strip), so no notice
// stands over a control, and none moves a control above it when it comes or goes.
//
// Several stand at once, stacked, the newest nearest the bottom; past what fits, the
// oldest are counted on the top one and come up as the ones in sight are put away, but
// the newest and every failure stay in sight. A press on a notice puts it away and
// reaches nothing under it.
//
// A short notice hides itself after its time, counted on the Scheduler so tests can step
// through it, and makes way for the next short one (a failure stays its time). A notice
// about the user's data stays until it is put away or its news is over (withdraw).
class SnackBar : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Success, Error, Warning, Info };

    // Shows text in the window of context (or over context itself when it has no window).
    // Returns the bar, owned by that window; null when context is null.
    static SnackBar* show(QWidget* context, const QString& text, Kind kind, int durationMs = 4000);
    // A notice that stays until it is put away; one with the same text goes first.
    static SnackBar* showUntilRead(QWidget* context, const QString& text, Kind kind);
    // News of one kind told once: line joins the notice of group standing in the window (a
    // line it has already stays once), which heading(n) heads once it holds n > 1 lines.
    // A notice to be read; it takes the worse kind of its lines.
    static SnackBar* showInGroup(QWidget* context, const QString& group, const QString& line,
                                 Kind kind, std::function<QString(int)> heading);
    // Takes line out of every notice of the window that says it; a notice left with
    // nothing to say goes. Returns whether one said it.
    static bool withdraw(QWidget* context, const QString& line);

    // The newest notice to be read in the window of context, or null.
    static SnackBar* unread(QWidget* context);
    // How many notices wait out of sight, counted on the top one.
    static int queuedUnread(QWidget* context);
    // The newest notice in the window of context, or null.
    static SnackBar* current(QWidget* context);
    // Every notice standing in the window of context, the oldest first.
    static std::vector<SnackBar*> all(QWidget* context);
    // A completion for file saves: a failure shows its text in red over context (while
    // it lives); a success or a cancelled dialog shows nothing.
    static ResultCallback<QString> failureReporter(QWidget* context);

    Kind kind() const { return _kind; }
    bool untilRead() const { return _untilRead; }
    // The lines it says.
    QStringList lines() const { return _lines; }
    // Puts the notice away now, as a press does.
    void dismiss();
    static QColor colorOf(Kind kind);

    // Navigation that the bars of its window never cover (the bottom tab bar, the side
    // drawer): they sit above a bar along the bottom edge and beside one along a side.
    // Kept while the widget lives; its moves and resizes move the bars. Only for what
    // does not itself make room for the notices.
    static void keepClearOf(QWidget* navigation);
    // The part of the window a bar may take.
    static QRect freeArea(QWidget* host);
    // Where the notices of host begin, from the top of host: what lies lower is theirs.
    // host's height when none stands.
    static int stripTop(QWidget* host);

    ~SnackBar() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* host, Kind kind, bool untilRead);
    void setLines(const QStringList& lines);
    void refreshText();
    static std::vector<SnackBar*> barsOf(QWidget* host);
    static void placeAll(QWidget* host);
    static SnackBar* add(QWidget* host, SnackBar* bar);

    Kind _kind;
    bool _untilRead;
    bool _dismissed = false;
    bool _inSight = false;
    quint64 _serial = 0;
    QString _group;
    QStringList _lines;
    std::vector<Kind> _lineKinds;
    std::function<QString(int)> _heading;
    QPointer<QWidget> _host;
    QLabel* _more = nullptr;
    TimerHandle _timeout;
};
