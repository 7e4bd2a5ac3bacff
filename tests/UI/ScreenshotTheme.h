#pragma once

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPalette>
#include <QString>

#include "UI/theme/AppTheme.h"

// Screenshot tests write pictures for a person to look at, only when
// TONEWELL_SCREENSHOT_DIR names a folder: that folder (created), or the empty text.
inline QString screenshotDir() {
    const QString dir = qEnvironmentVariable("TONEWELL_SCREENSHOT_DIR");
    if (!dir.isEmpty()) QDir().mkpath(dir);
    return dir;
}

// The program's theme, as it starts, for as long as this lives; the tests around a
// screenshot test run without it, so the application's own look comes back afterwards.
class ScopedAppTheme {
public:
    explicit ScopedAppTheme(AppTheme::StyleSheet sheet = AppTheme::StyleSheet::now)
        : _palette(QApplication::palette()),
          _sheet(qApp->styleSheet()),
          _font(QApplication::font()) {
        AppTheme::apply(*qApp, sheet);
    }
    ~ScopedAppTheme() {
        // A sheet still held must not reach the tests that follow.
        AppTheme::applyHeldStyleSheet();
        qApp->setStyleSheet(_sheet);
        QApplication::setPalette(_palette);
        QApplication::setFont(_font);
    }
    ScopedAppTheme(const ScopedAppTheme&) = delete;
    ScopedAppTheme& operator=(const ScopedAppTheme&) = delete;

private:
    QPalette _palette;
    QString _sheet;
    QFont _font;
};
