#pragma once

#include <QLabel>

// A short message at the bottom of the window: green for success, red for errors, deep
// orange for warnings. One at a time per window; it goes away after its duration.
class SnackBar : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Success, Error, Warning };

    static SnackBar* show(QWidget* context, const QString& text, Kind kind, int durationMs = 4000);
    // The snack bar showing in context's window, or nullptr.
    static SnackBar* current(QWidget* context);

    Kind kind() const { return _kind; }

private:
    SnackBar(QWidget* window, const QString& text, Kind kind);
    Kind _kind;
};
