#pragma once

#include <memory>
#include <optional>

#include "UI/popups/AppDialog.h"
#include "midi/controllers/HotkeyControl.h"

class MidiController;
class QCheckBox;
class QLabel;
class QLineEdit;

// "Set hotkey": learns the controller input for one hotkey. While it is open the
// controller manager is in learn mode: every input of the chosen controller shows here
// instead of being executed. In button mode the last input wins; in slider mode a knob
// or pedal must send two different values of one control in a row. OK stores what was
// captured and saves the controller file; OK with nothing captured keeps the current
// assignment, and only Clear then OK removes it.
//
// The opener ends learn mode when the dialog has closed (finished()), whichever way.
class HotkeyInputDialog : public AppDialog {
    Q_OBJECT
public:
    // The least room the dialog leaves at each side of a narrow window.
    static constexpr int narrowMargin = 8;

    static HotkeyInputDialog* buildDialog(QWidget* context, HotkeyControl control, int index,
                                          const QString& title,
                                          std::shared_ptr<MidiController> controller,
                                          bool sliderMode);

    ~HotkeyInputDialog() override;

    QString labelText() const;
    QCheckBox* invertBox() const { return _invertBox; }
    QLineEdit* labelField() const { return _field; }
    std::optional<qint64> capturedCode() const { return _captured; }

    // The learn callback installed in the controller manager.
    void onControllerData(MidiController& controller, qint64 code, std::optional<int> value,
                          const QString& label);
    void clear();
    void applyHotkey();

protected:
    bool event(QEvent* event) override;

private:
    HotkeyInputDialog(QWidget* parent, HotkeyControl control, int index, const QString& title,
                      std::shared_ptr<MidiController> controller, bool sliderMode);
    void setLabel(const QString& text);

    std::shared_ptr<MidiController> _midiController;
    HotkeyControl _control;
    int _index;
    int _subindex = 0;
    bool _sliderMode;
    bool _invert = false;
    bool _cleared = false;
    std::optional<qint64> _captured;
    qint64 _lastMasked = -1;
    int _lastValue = -1;
    QLineEdit* _field = nullptr;
    QCheckBox* _invertBox = nullptr;
};
