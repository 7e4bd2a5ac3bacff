#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "utilities/Scheduler.h"

class QLabel;
class QPushButton;

// The layer that covers a screen while a playing jam track loads presets by itself: a
// blurred, darkened picture of the screen with a notice and a "Bypass" button that stops
// the track's preset changes. It lies over its host and follows its size.
class TrackEventsBlockInfo : public QWidget {
    Q_OBJECT
public:
    // host: the screen covered; onBypass: called after the bypass (the host rebuilds).
    TrackEventsBlockInfo(QWidget* host, std::function<void()> onBypass);
    ~TrackEventsBlockInfo() override;

    QPushButton* bypassButton() const { return _bypass; }
    QLabel* notice() const { return _notice; }
    // The blurred picture of the host drawn under the notice; empty until it is taken.
    const QPixmap& backdrop() const { return _backdrop; }
    // Takes a new picture of the host (after it changed under the layer).
    void refreshBackdrop();
    // The host changed under the layer: a new picture is taken once it has settled,
    // regrabDelayMs later, once for a burst of changes.
    void hostChanged();
    static constexpr qint64 regrabDelayMs = 100;
    void bypass();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> _host;
    std::function<void()> _onBypass;
    QLabel* _notice;
    QPushButton* _bypass;
    QPixmap _backdrop;
    bool _grabbing = false;
    TimerHandle _regrab;
};
