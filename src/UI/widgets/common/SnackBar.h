#pragma once

#include <QLabel>
#include <QPointer>

#include "utilities/Scheduler.h"

// The short notice at the bottom of the window that tells the result of an action: green
// for success, red for errors, deep orange for refusals. One shows at a time per window.
class SnackBar : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Success, Error, Warning };

    static SnackBar* show(QWidget* context, const QString& text, Kind kind, int durationMs = 4000);
    static SnackBar* current(QWidget* context);

    Kind kind() const { return _kind; }
    static QColor colorOf(Kind kind);

private:
    SnackBar(QWidget* host, const QString& text, Kind kind);
    Kind _kind;
    TimerHandle _timeout;
};
