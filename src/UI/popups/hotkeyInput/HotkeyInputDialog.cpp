#include "UI/popups/hotkeyInput/HotkeyInputDialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "UI/mainTabs/HidKeySink.h"
#include "UI/popups/BackTitleRow.h"
#include "UI/theme/AppColors.h"
#include "UI/utils/HidKeyMap.h"
#include "midi/controllers/MidiController.h"
#include "midi/controllers/MidiControllerManager.h"
#include "utilities/NameLength.h"

HotkeyInputDialog* HotkeyInputDialog::buildDialog(QWidget* context, HotkeyControl control,
                                                  int index, const QString& title,
                                                  std::shared_ptr<MidiController> controller,
                                                  bool sliderMode) {
    auto* dialog = new HotkeyInputDialog(context ? context->window() : nullptr, control, index,
                                         title, std::move(controller), sliderMode);
    // In a narrow window the dialog keeps inside it, centred over it.
    if (QWidget* window = dialog->parentWidget()) {
        const int room = window->width() - 2 * narrowMargin;
        if (room < dialog->minimumWidth()) dialog->setMinimumWidth(std::max(room, 200));
        dialog->setMaximumWidth(std::max(dialog->minimumWidth(), std::min(room, 560)));
        dialog->adjustSize();
        const QPoint centre = window->mapToGlobal(window->rect().center());
        dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    dialog->present();
    // The field listens; elsewhere the keys are the buttons'.
    if (dialog->_learnsKeys)
        dialog->_field->setFocus(Qt::OtherFocusReason);
    else
        dialog->_ok->setFocus(Qt::OtherFocusReason);
    return dialog;
}

HotkeyInputDialog::HotkeyInputDialog(QWidget* parent, HotkeyControl control, int index,
                                     const QString& title,
                                     std::shared_ptr<MidiController> controller, bool sliderMode)
    : AppDialog(parent),
      _midiController(std::move(controller)),
      _control(control),
      _index(index),
      _sliderMode(sliderMode) {
    setObjectName(QStringLiteral("HotkeyInputDialog"));
    // A knob cannot be learnt from keys, which send no value.
    _learnsKeys = _midiController->type() == ControllerType::Hid && !_sliderMode;

    const ControllerHotkey* current = _midiController->getHotkeyByFunction(_control, _index);
    _invert = current ? current->invert : false;

    // Escape does what the arrow does.
    addBackTitleRow(this, QStringLiteral("Set hotkey"))->setFocusPolicy(Qt::NoFocus);

    auto* prompt = new QLabel(
        (_sliderMode ? QStringLiteral("Adjust the pedal/knob/slider you wish to assign to ")
                     : QStringLiteral("Press the control you wish to assign to ")) +
            title,
        this);
    prompt->setWordWrap(true);
    contentLayout()->addWidget(prompt);

    if (_sliderMode) {
        _invertBox = new QCheckBox(QStringLiteral("Invert"), this);
        _invertBox->setChecked(_invert);
        connect(_invertBox, &QCheckBox::toggled, this, [this](bool on) { _invert = on; });
        contentLayout()->addWidget(_invertBox);
    }

    _field = new QLineEdit(current ? current->name : QStringLiteral("None"), this);
    _field->setMaxLength(maxNameLength);
    _field->setReadOnly(true);
    _field->setAttribute(Qt::WA_TransparentForMouseEvents);
    _field->setAccessibleName(QStringLiteral("Assigned input"));
    if (_learnsKeys) {
        // Where the keys are learnt, reached again with Tab from the buttons.
        _field->setFocusPolicy(Qt::TabFocus);
        _field->installEventFilter(this);
    } else {
        _field->setFocusPolicy(Qt::NoFocus);
    }
    contentLayout()->addWidget(_field);

    QPushButton* clearButton = addButton(QStringLiteral("Clear"));
    QPushButton* cancel = addButton(QStringLiteral("Cancel"));
    QPushButton* ok = addButton(QStringLiteral("OK"), AppColors::hint);
    _ok = ok;
    connect(clearButton, &QPushButton::clicked, this, &HotkeyInputDialog::clear);
    connect(cancel, &QPushButton::clicked, this, [this] { closeThen(nullptr); });
    connect(ok, &QPushButton::clicked, this, &HotkeyInputDialog::applyHotkey);

    MidiControllerManager::instance().setOnDataOverride(
        [this](MidiController& c, qint64 code, std::optional<int> value, const QString& label) {
            onControllerData(c, code, value, label);
        });
}

HotkeyInputDialog::~HotkeyInputDialog() {
    // Learn mode never outlives the dialog that receives it.
    if (MidiControllerManager::exists()) MidiControllerManager::instance().cancelOnDataOverride();
}

QString HotkeyInputDialog::labelText() const {
    return _field->text();
}

void HotkeyInputDialog::setLabel(const QString& text) {
    _field->setText(text);
}

void HotkeyInputDialog::onControllerData(MidiController& controller, qint64 code,
                                         std::optional<int> value, const QString& label) {
    if (controller.id() != _midiController->id()) return;
    if (!_sliderMode) {
        setLabel(label);
        _captured = code;
        _cleared = false;
        ++_captures;
        return;
    }
    if (!value) return;
    int c = std::clamp(*value, 0, 127);
    if (_invert) c = 127 - c;
    const qint64 masked = ControllerHotkey::maskCode(code);
    if (masked == _lastMasked && c != _lastValue) {
        const QString hex = QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0'));
        // A control change label ends in its value, which the captured position
        // replaces; the other kinds keep what names them (the note, "PB") and add it.
        if (label.startsWith(QStringLiteral("CC ")))
            setLabel(label.chopped(2) + hex);
        else
            setLabel(label.isEmpty() ? hex : label + QLatin1Char(' ') + hex);
        _captured = masked;
        _cleared = false;
    }
    _lastMasked = masked;
    _lastValue = c;
}

void HotkeyInputDialog::clear() {
    setLabel(QStringLiteral("None"));
    _captured.reset();
    _cleared = true;
}

void HotkeyInputDialog::applyHotkey() {
    MidiController& controller = *_midiController;
    bool changed = false;
    if (_captured) {
        // The code goes to this hotkey alone: a button takes it from the one hotkey that
        // answers it, a knob from every hotkey on its control.
        const bool anyControl = _control == HotkeyControl::ParameterSet;
        while (const ControllerHotkey* holder =
                   controller.getHotkeyByCode(*_captured, anyControl)) {
            controller.removeHotkey(holder);
            if (!anyControl) break;
        }
        controller.assignHotkey(_control, _index, *_captured, labelText(), _invert);
        changed = true;
    } else if (_cleared) {
        changed = controller.getHotkeyByFunction(_control, _index) != nullptr;
        controller.removeHotkeyByFunction(_control, _index);
    } else if (ControllerHotkey* current = controller.getHotkeyByFunction(_control, _index)) {
        // Nothing captured: the assignment stays, with the Invert box as it is now.
        changed = current->invert != _invert;
        current->invert = _invert;
    }
    if (changed) MidiControllerManager::instance().saveConfig();
    closeThen(nullptr);
}

bool HotkeyInputDialog::listening() const {
    if (!_learnsKeys) return false;
    const QWidget* focus = focusWidget();
    return !focus || focus == _field || focus == this;
}

bool HotkeyInputDialog::learnKey(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::KeyPress: {
            // The same keys as the main screen, through its hook: every key-down but Go
            // Back, Tab and Enter included, is an input to learn. Escape is not: it
            // leaves the dialog as Cancel does, or a keyboard user could never get out.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                closeThen(nullptr);
                return true;
            }
            const int before = _captures;
            if (HidKeyMap::shouldForward(*key))
                HidKeySink::instance().onHIDData(HidKeyMap::fromKeyEvent(*key));
            // Learnt: on to OK, from where Enter stores it, marked since the keyboard is
            // in use (the dialog may have been opened with a click).
            if (_captures != before) {
                setAttribute(Qt::WA_KeyboardFocusChange);
                _ok->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
    }
}

bool HotkeyInputDialog::eventFilter(QObject* watched, QEvent* event) {
    // The field's own keys (Tab moving on, arrows moving its cursor) are inputs here.
    if (watched == _field && listening() && learnKey(event)) return true;
    return AppDialog::eventFilter(watched, event);
}

bool HotkeyInputDialog::event(QEvent* event) {
    // Nothing is a shortcut while the dialog is open, whoever has the keys.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (listening() && learnKey(event)) return true;
    return AppDialog::event(event);
}
