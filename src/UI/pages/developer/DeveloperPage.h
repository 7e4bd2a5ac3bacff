#pragma once

#include <QByteArray>
#include <QWidget>
#include <array>

#include "utilities/Scheduler.h"

class AmpLinkNotice;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QLabel;
class SettingsTile;
class NumberPicker;

// "MIDI Commands Utility": a console of every packet the amplifier sends while the page
// is open, and one control change or one Rodu Vod SysEx request sent by hand.
class DeveloperPage : public QWidget {
    Q_OBJECT
public:
    explicit DeveloperPage(QWidget* parent = nullptr);
    ~DeveloperPage() override;

    // [0] CC number, [1] CC value, [2] SysEx number, [3] SysEx additional byte (-1: none).
    const std::array<int, 4>& values() const { return _values; }
    bool sliderDragging() const { return _sliderDragging; }
    static constexpr qint64 dragSettleMs = 800;

    // The packet as the console shows it: "[128, 128, 176, 7, 100]".
    static QString packetText(const QByteArray& packet);
    // The SysEx request of a number and an additional byte (none when negative).
    static QByteArray sysExRequest(int number, int additional);

    QPlainTextEdit* console() const { return _console; }
    AmpLinkNotice* linkNotice() const { return _linkNotice; }
    QTabWidget* pager() const { return _pager; }
    struct Controls {
        NumberPicker* number = nullptr;
        NumberPicker* value = nullptr;
        QSlider* slider = nullptr;
        QLabel* sliderLabel = nullptr;
        SettingsTile* valueSwitch = nullptr;
        QPushButton* send = nullptr;
        QPushButton* clear = nullptr;
    };
    const Controls& ccControls() const { return _cc; }
    const Controls& sysExControls() const { return _sysEx; }

    void onDataReceive(const QByteArray& packet);

private:
    QWidget* buildPage(const QString& title, const QString& numberLabel, const QString& valueLabel,
                       int valueMin, int numberIndex, int valueIndex, Controls& controls);
    void refresh();
    void sendCC();
    void sendSysEx();
    void leave();

    std::array<int, 4> _values{0, 0, 0, 0};
    bool _sliderDragging = false;
    TimerHandle _dragSettle;
    QPlainTextEdit* _console;
    QTabWidget* _pager;
    AmpLinkNotice* _linkNotice = nullptr;
    Controls _cc;
    Controls _sysEx;
    bool _refreshing = false;
};
