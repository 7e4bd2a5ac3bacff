#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

// The Drums tab's row of tempo buttons: -5, -1, "Tap Tempo", +1, +5. The tap button
// feeds the program's one tap timer, so taps from a hotkey continue the same series.
class TapButtons : public QWidget {
    Q_OBJECT
public:
    TapButtons(std::function<void(double delta)> onModifyTempo,
               std::function<void(double bpm)> onTempoChanged, bool compact,
               QWidget* parent = nullptr);

    void setButtonsEnabled(bool enabled);
    QPushButton* button(const QString& accessibleName) const;
    QPushButton* tapButton() const { return _tap; }

private:
    void onTapTempo();

    std::function<void(double)> _onModifyTempo;
    std::function<void(double)> _onTempoChanged;
    QPushButton* _tap;
    QList<QPushButton*> _buttons;
};
