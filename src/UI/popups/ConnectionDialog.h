#pragma once

#include "UI/popups/AppDialog.h"

class QLabel;
class QStackedWidget;
class ProgressSpinner;

// The modal "Connecting" notice shown while an amplifier connects. It cannot be
// dismissed (Escape, a close request and a back request are all refused); whoever
// opened it closes it. setFailed(true) turns it into "Connection Failed!" with a red
// error icon.
class ConnectionDialog : public AppDialog {
    Q_OBJECT
public:
    explicit ConnectionDialog(QWidget* parent);

    void setFailed(bool failed);
    bool isFailed() const { return _failed; }
    QString text() const;
    bool showsSpinner() const;

private:
    bool _failed = false;
    QStackedWidget* _indicator;
    ProgressSpinner* _spinner;
    QLabel* _text;
};
