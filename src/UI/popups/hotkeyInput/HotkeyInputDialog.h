#pragma once

#include <memory>
#include <optional>

#include "UI/popups/AppDialog.h"
#include "midi/controllers/HotkeyControl.h"

class MidiController;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Set hotkey": learns the controller input for one hotkey. While it is open the
// controller manager is in learn mode: every input of the chosen controller shows here
// instead of being executed. In button mode the last input wins; in slider mode a knob
// or pedal must send two different values of one control in a row. OK stores what was
// captured and saves the controller file; OK with nothing captured keeps the current
// assignment, and only Clear then OK removes it.
//
// Learning keys of the computer keyboard, every key but Escape is an input while the
// label field has the focus, as it has when the dialog opens. A key learnt takes the
// focus on to OK, where Tab, Enter and Space do their usual jobs among the buttons;
// Tab back to the field learns another key. Other controllers' dialogs leave the keys
// to the buttons from the start.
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
    QPushButton* okButton() const { return _ok; }
    // Whether a key typed now is an input to learn.
    bool listening() const;
    std::optional<qint64> capturedCode() const { return _captured; }

    // The learn callback installed in the controller manager.
    void onControllerData(MidiController& controller, qint64 code, std::optional<int> value,
                          const QString& label);
    void clear();
    void applyHotkey();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HotkeyInputDialog(QWidget* parent, HotkeyControl control, int index, const QString& title,
                      std::shared_ptr<MidiController> controller, bool sliderMode);
    void setLabel(const QString& text);
    // A key while listening: learnt, or Escape, which leaves.
    bool learnKey(QEvent* event);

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
    // Keys of the computer keyboard are what this dialog learns.
    bool _learnsKeys = false;
    int _captures = 0;
    QLineEdit* _field = nullptr;
    QPushButton* _ok = nullptr;
    QCheckBox* _invertBox = nullptr;
};
