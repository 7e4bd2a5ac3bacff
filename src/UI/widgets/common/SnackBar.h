#pragma once

#include <QLabel>
#include <QPointer>

#include "utilities/Async.h"
#include "utilities/Scheduler.h"

// The short notice at the bottom of the window that tells the result of an action: green
// for success, red for errors, deep orange for refusals. One shows at a time per window: a
// new one replaces the one showing. It hides itself after its time, counted on the
// Scheduler so tests can step through it.
class SnackBar : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Success, Error, Warning };

    // Shows text in the window of context (or over context itself when it has no window).
    // Returns the bar, owned by that window; null when context is null.
    static SnackBar* show(QWidget* context, const QString& text, Kind kind, int durationMs = 4000);
    // A completion for file saves: a failure shows its text in red over context (while
    // it lives); a success or a cancelled dialog shows nothing.
    static ResultCallback<QString> failureReporter(QWidget* context);
    // The bar showing in the window of context, or null.
    static SnackBar* current(QWidget* context);

    Kind kind() const { return _kind; }
    static QColor colorOf(Kind kind);

    ~SnackBar() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SnackBar(QWidget* host, const QString& text, Kind kind);
    void place();
    void dismiss();

    Kind _kind;
    QPointer<QWidget> _host;
    TimerHandle _timeout;
};
