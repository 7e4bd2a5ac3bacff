/*
 * Shows one effect of a preset as a column of controls and turns their movements into parameter
 * changes. setup() stores the device, preset and effect pointers, which this class does not own,
 * builds the controls again when one of them or the slot or layout differs, and then copies values
 * and colours into them. In the other direction a toggle or tap records one change with its old
 * value, while a slider drag sends steps that share the value the drag began with and are closed
 * by a commit. The row list ties each parameter to its controls and serves both the refresh and
 * the lookups by name.
 */
#include "UI/pages/presetEditor/SlidersEditor.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "UI/pages/presetEditor/ParameterChanges.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/ModeControl.h"
#include "UI/widgets/common/SliderMath.h"
#include "UI/widgets/common/ThickSlider.h"
#include "UI/widgets/presets/EditorColors.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/effects/Cabinet.h"
#include "bluetooth/devices/presets/Preset.h"
#include "bluetooth/devices/value_formatters/SwitchFormatter.h"
#include "bluetooth/devices/value_formatters/TempoFormatter.h"
#include "utilities/DebugPrint.h"
#include "utilities/DelayTapTimer.h"

// This is the address that opens: the href "tool" in the label only makes the text clickable and
// is not read.
const char* SlidersEditor::cabinetToolAddress = "https://www.google.com/search?q=Cabsmith";

namespace {

constexpr int kSliderHeight = 50;
constexpr int kTapSize = 56;

// The round "Tap" button after a delay time.
class TapButton : public QPushButton {
public:
    explicit TapButton(QWidget* parent) : QPushButton(QStringLiteral("Tap"), parent) {
        setFixedSize(kTapSize, kTapSize);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Tap"));
    }
    void setFill(const QColor& c) {
        _fill = c;
        // The fill is read only in paintEvent(), so a new colour needs a repaint to show.
        update();
    }

protected:
    // Draws the button entirely, without the base class, so hover, focus and pressing show only
    // through the offset of the shadow.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Pressing is tested first, so a pressed button under the mouse gets 8 and not 4.
        const int raise = isDown() ? 8 : (underMouse() || hasFocus() ? 4 : 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 80));
        // The circle takes 50 of the 56 pixels, and the shadow, moved down by half of raise (1, 2
        // or 4 pixels), shows below it.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.drawEllipse(r.translated(0, raise / 2.0));
        p.setBrush(_fill);
        p.drawEllipse(r);
        QFont f = font();
        f.setPixelSize(20);
        p.setFont(f);
        p.setPen(AppColors::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor _fill = AppColors::blue;
};

QPushButton* raisedButton(const QString& text, char32_t glyph, QWidget* parent) {
    auto* b = new QPushButton(MaterialIcons::icon(glyph, AppColors::white), text, parent);
    AppTheme::setButtonStyle(b, AppTheme::ButtonStyle::raised);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

SlidersEditor::SlidersEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SlidersEditor"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(8, 0, 8, 20);
    _column->setSpacing(4);
}

QColor SlidersEditor::effectColor() const {
    return _preset ? _preset->effectColor(_slot) : AppColors::blue;
}

void SlidersEditor::setup(NuxDevice* device, Preset* preset, int slot, EditorLayoutMode mode,
                          bool verticalDrag) {
    Processor* effect = preset ? preset->selectedEffect(slot) : nullptr;
    // Pointers are compared, so a different effect object rebuilds the rows even when its
    // parameters have the same names. verticalDrag is left out because refreshRows() hands it to
    // the existing sliders. The test must come before the members are overwritten below.
    const bool rebuild = effect != _effect || preset != _preset || slot != _slot ||
                         device != _device || mode != _mode;
    _device = device;
    _preset = preset;
    _slot = slot;
    _effect = effect;
    _mode = mode;
    _verticalDrag = verticalDrag;
    if (rebuild) rebuildRows();
    refreshRows();
}

void SlidersEditor::rebuildRows() {
    // takeAt() hands over the layout item, which is deleted here, but not its widget. The widget
    // is hidden at once, or it would stay on screen beside the new rows, and deleted later, so a
    // control whose own signal led here outlives its handler.
    while (QLayoutItem* item = _column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These point into the widgets just discarded, so they are cleared before the return for a
    // missing effect; the lookups then give null or an empty list.
    _rows.clear();
    _cabinetBlock = nullptr;
    _rename = _resetName = nullptr;
    _link = nullptr;
    if (!_effect) return;

    const bool cabinetBlock = _device && _device->cabinetSupported() &&
                              _device->cabinetRenameSupported() &&
                              _slot == _device->cabinetSlotIndex();
    for (Parameter* p : _effect->parameters()) {
        Row row;
        row.parameter = p;
        if (const SwitchFormatter* sw = p->formatter()->asSwitch()) {
            auto* mode = new ModeControl(this);
            mode->setObjectName(p->name());
            QList<int> values;
            for (int v : sw->midiValues()) values << v;
            mode->setOptions(sw->labelTitle(), sw->labelValues(), values);
            // p->value() is read before the change is made, so it is the value that undo returns
            // to.
            connect(mode, &ModeControl::changed, this, [this, p](double v) {
                if (_device) parameter_changes::add(*_device, p, v, p->value());
            });
            _column->addWidget(mode);
            row.mode = mode;
        } else {
            auto* slider = new ThickSlider(this);
            slider->setObjectName(p->name());
            slider->setAccessibleName(p->name());
            slider->setLabel(p->name());
            slider->setRange(p->formatter()->min(), p->formatter()->max());
            slider->setSkipEmitCount(3);
            // The argument is ignored: the text comes from the parameter, so it follows the stored
            // value rather than the position of the handle.
            slider->setLabelFormatter([p](double) { return p->label(); });
            const ValueFormatter* f = p->formatter();
            slider->setManualEntry(ManualEntryUnits{
                [p] { return p->toHumanInput(); }, [f](double v) { return f->toHumanInput(v); },
                [p](double typed) { return p->fromHumanInput(typed); }});
            // In the scroll layout each slider keeps its own height.
            if (_mode == EditorLayoutMode::scroll) slider->setFixedHeight(kSliderHeight);
            // One field serves every slider: each drag overwrites it at its start, and the steps
            // that follow pass it on as the old value.
            connect(slider, &ThickSlider::dragStarted, this,
                    [this](double v) { _dragStartValue = v; });
            connect(slider, &ThickSlider::changed, this, [this, p, slider](double v, bool skip) {
                if (!_device || !_preset) return;
                // Every movement stores the value; one in three (and the last) is sent,
                // as a step of the drag's one undo change.
                if (skip)
                    _preset->setParameterValue(p, v, false);
                else
                    parameter_changes::addGestureStep(*_device, p, v, _dragStartValue, slider);
                // The label is taken from the parameter, which has only now received the value, so
                // the slider is painted once more.
                slider->update();
            });
            connect(slider, &ThickSlider::dragEnded, this,
                    [](double) { parameter_changes::commit(); });
            // With stretch 1 the sliders of the filling layout share the free height equally; in
            // the scroll layout the fixed height rules.
            _column->addWidget(slider, _mode == EditorLayoutMode::expand ? 1 : 0);
            row.slider = slider;
        }
        if (p->formatter()->isTempo()) {
            auto* tap = new TapButton(this);
            connect(tap, &QPushButton::clicked, this, [this, p] { onTap(p); });
            _column->addWidget(tap, 0, Qt::AlignHCenter);
            row.tap = tap;
        }
        _rows.push_back(row);
        // The block follows the first parameter's row, since _cabinetBlock is set from then on;
        // further parameters come below it. An effect without parameters gets no block.
        if (cabinetBlock && !_cabinetBlock) {
            _cabinetBlock = new QWidget(this);
            auto* block = new QVBoxLayout(_cabinetBlock);
            block->setContentsMargins(0, 12, 0, 0);
            auto* buttons = new QHBoxLayout();
            _rename =
                raisedButton(QStringLiteral("Rename Cabinet"), MaterialIcons::edit, _cabinetBlock);
            _resetName =
                raisedButton(QStringLiteral("Reset Name"), 0xE042 /* replay */, _cabinetBlock);
            connect(_rename, &QPushButton::clicked, this, &SlidersEditor::renameCabinet);
            connect(_resetName, &QPushButton::clicked, this, &SlidersEditor::resetCabinetName);
            buttons->addStretch(1);
            buttons->addWidget(_rename);
            buttons->addStretch(1);
            buttons->addWidget(_resetName);
            buttons->addStretch(1);
            block->addLayout(buttons);
            _link = new QLabel(
                QStringLiteral("Use <a href=\"tool\" style=\"color:#64B5F6\">Cabsmith</a> to "
                               "import custom IRs"),
                _cabinetBlock);
            _link->setObjectName(QStringLiteral("CabinetToolLink"));
            _link->setFixedHeight(50);
            _link->setAlignment(Qt::AlignCenter);
            _link->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
            _link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
            connect(_link, &QLabel::linkActivated, this, [this] { openCabinetTool(); });
            block->addWidget(_link);
            _column->addWidget(_cabinetBlock);
        }
    }
    // The scroll layout's column is as tall as its content: the room left goes below it.
    _column->addStretch(_mode == EditorLayoutMode::expand ? 0 : 1);
}

void SlidersEditor::refreshRows() {
    if (!_preset) return;
    const bool on = _preset->slotEnabled(_slot);
    const QColor base = effectColor();
    // A slot that is switched off only greys its sliders and Tap button, which can still be used.
    // Its toggles keep the full colour and are disabled instead.
    const QColor color = on ? base : editor_colors::desaturate(base, 0.8);
    for (const Row& row : _rows) {
        if (row.slider) {
            row.slider->setActiveColor(color);
            row.slider->setSliderEnabled(true);
            row.slider->setHandleVerticalDrag(_verticalDrag);
            row.slider->setValue(row.parameter->value());
        }
        if (row.mode) {
            row.mode->setColor(base);
            row.mode->setControlEnabled(on);
            row.mode->setValue(row.parameter->value());
        }
        // The cast holds because rebuildRows() stores nothing but a TapButton here; the header
        // knows only the base type, as the class is local to this file.
        if (row.tap) static_cast<TapButton*>(row.tap)->setFill(slider_math::darken(color, 0.15));
    }
}

void SlidersEditor::onTap(Parameter* parameter) {
    // The tap is counted before any check, so it also serves a later calculation when this one
    // yields no time.
    DelayTapTimer::addClickTime();
    const std::optional<double> ms = DelayTapTimer::calculate();
    if (!ms || !_device || !_preset) return;
    const TempoFormatter* tempo = parameter->formatter()->asTempo();
    if (!tempo) return;
    // The timer gives milliseconds and the formatter takes seconds: 500 ms is passed as 0.5.
    const double x = tempo->timeToPercentage(*ms / 1000.0);
    parameter_changes::add(*_device, parameter, x, parameter->value());
}

void SlidersEditor::renameCabinet() {
    if (!_device || !_effect) return;
    // The device and index are copied for the dialog's callback, so the name goes to the cabinet
    // shown when the dialog opened even if setup() has selected another effect since.
    NuxDevice* device = _device;
    const int index = _effect->nuxIndex();
    AlertDialogs::showInputDialog(
        this, QString(),
        [device, index](const QString& name) { device->renameCabinet(index, name); },
        QStringLiteral("Set cabinet name"), _effect->name());
}

void SlidersEditor::resetCabinetName() {
    // The cast gives null both for no effect and for one that is not a cabinet. Only a Cabinet
    // knows its built-in name, and the reset is a rename back to it.
    auto* cabinet = dynamic_cast<Cabinet*>(_effect);
    if (!_device || !cabinet) return;
    _device->renameCabinet(cabinet->nuxIndex(), cabinet->builtInName());
}

void SlidersEditor::openCabinetTool() {
    const QUrl url(QString::fromLatin1(cabinetToolAddress));
    // Nothing is shown to the user when no browser takes it.
    if (!QDesktopServices::openUrl(url))
        debugPrint(QStringLiteral("Could not launch ") + url.toString());
}

ThickSlider* SlidersEditor::slider(const QString& parameterName) const {
    // Only slider rows are compared, so the name of a switch parameter gives null here and is
    // found by modeControl().
    for (const Row& r : _rows)
        if (r.slider && r.parameter->name() == parameterName) return r.slider;
    return nullptr;
}

ModeControl* SlidersEditor::modeControl(const QString& parameterName) const {
    for (const Row& r : _rows)
        if (r.mode && r.parameter->name() == parameterName) return r.mode;
    return nullptr;
}

QPushButton* SlidersEditor::tapButton() const {
    // With several tempo parameters, the button of the first one is returned.
    for (const Row& r : _rows)
        if (r.tap) return r.tap;
    return nullptr;
}

QList<ThickSlider*> SlidersEditor::sliders() const {
    QList<ThickSlider*> out;
    for (const Row& r : _rows)
        if (r.slider) out << r.slider;
    return out;
}
