/*
 * Presents the slot being edited and turns the user's actions on it into changes of the preset.
 * The selected slot is kept in the device, not here, and refresh() redraws the chain bar, the
 * header line and the effect editor from the device and preset given to setup(). Effect choices,
 * slot switches and moves go as pairs of do and undo actions to the change stack of
 * NuxDeviceControl, followed by a notification of its listeners. Selecting a slot is not put in
 * that history and only redraws this widget.
 */
#include "UI/pages/presetEditor/EffectSelector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/pages/presetEditor/EffectEditor.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/utils/FocusOrder.h"
#include "UI/widgets/common/RoundedFrame.h"
#include "UI/widgets/presets/EditorColors.h"
#include "UI/widgets/presets/EffectChainBar.h"
#include "UI/widgets/presets/SlotIcon.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/effects/Amplifier.h"
#include "bluetooth/devices/presets/ChangeStack.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/SharedPrefs.h"

using namespace customPopupMenu;

namespace {

// The slot's on/off switch: a track with a round thumb.
class SlotSwitch : public QAbstractButton {
public:
    // Being checkable, the button flips its own state on a click before clicked is emitted; the
    // handler in EffectSelector relies on this.
    explicit SlotSwitch(QWidget* parent) : QAbstractButton(parent) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(52, 32);
    }
    void setColor(const QColor& c) {
        _color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The slot's colour shows only while the switch is on; off, the track is grey whatever
        // setColor() was given.
        const QColor c = isChecked() ? _color : AppColors::grey;
        const QRectF track(6, 9, 40, 14);
        p.setPen(Qt::NoPen);
        QColor trackColor = c;
        trackColor.setAlpha(128);
        p.setBrush(trackColor);
        p.drawRoundedRect(track, 7, 7);
        // The thumb ends flush with the track, which runs from x 6 to 46: with a radius of 10,
        // centre 36 reaches 46 when on and centre 16 reaches 6 when off.
        const double x = isChecked() ? 36 : 16;
        p.setBrush(isChecked() ? c : AppColors::grey300);
        p.drawEllipse(QPointF(x, 16), 10, 10);
    }

private:
    QColor _color = AppColors::blue;
};

// The slot's icon in the header.
class SlotIconLabel : public QLabel {
public:
    explicit SlotIconLabel(QWidget* parent) : QLabel(parent) { setFixedSize(28, 28); }
    void set(const ProcessorInfo& info, const QColor& c) {
        _info = info;
        _color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintSlotIcon(p, QRectF(rect()).adjusted(2, 2, -2, -2), _info, _color);
    }

private:
    ProcessorInfo _info;
    QColor _color;
};

// The editor follows its effect to the slot the effect now sits in.
void selectSlotByFXID(NuxDevice& device, const Preset& preset, NuxFXID id) {
    // When no slot holds the id, the selection stays as it was.
    for (int i = 0; i < device.effectsChainLength(); ++i)
        if (preset.getFXIDFromSlot(i) == id) device.setSelectedSlot(i);
}

QToolButton* arrowButton(char32_t glyph, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(30, 30));
    b->setFixedSize(44, 44);
    b->setCursor(Qt::PointingHandCursor);
    // The glyph is kept on the button because its icon depends on the slot's colour: refresh()
    // reads it back and makes the icon anew for each slot shown.
    b->setProperty("glyph", uint(glyph));
    return b;
}

}  // namespace

EffectSelector::EffectSelector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EffectSelector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _chain = new EffectChainBar(this);
    _chain->onTap = [this](int s) {
        // From the keyboard, pressing the slot being edited opens its effect list.
        if (_device && s == _device->selectedSlot() && _menu->isEnabled() &&
            _chain->isAncestorOf(QApplication::focusWidget()) &&
            FocusMark::shown(QApplication::focusWidget())) {
            // The slot is already selected, so opening the list replaces selectSlot() here.
            _menu->showButtonMenu();
            return;
        }
        selectSlot(s);
    };
    _chain->onDown = [this](int s) {
        // Must come before the search below: its refresh() shows, hides and enables the controls
        // that the loop tests.
        selectSlot(s);
        // On to the first control under the bar: the effect list when there is one.
        for (QWidget* w : focus_order::readingOrder(this))
            if (!_chain->isAncestorOf(w) && w->isEnabled() && w->isVisible()) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
    };
    _chain->onSwitch = [this](int s) { switchSlot(s); };
    _chain->onReorder = [this](int from, int to) { moveSlot(from, to); };
    column->addWidget(_chain);
    column->addSpacing(8);

    auto* line = new QHBoxLayout();
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(0);
    _menu = new PopupMenuButton(this);
    _header = new RoundedFrame({std::nullopt, AppColors::grey, 8});
    _header->setObjectName(QStringLiteral("EffectHeader"));
    auto* headerRow = new QHBoxLayout(_header);
    headerRow->setContentsMargins(8, 8, 8, 8);
    headerRow->setSpacing(0);
    _slotIcon = new SlotIconLabel(_header);
    _slotName = new QLabel(_header);
    _slotName->setObjectName(QStringLiteral("SlotName"));
    QFont nameFont = _slotName->font();
    nameFont.setPixelSize(16);
    QFont slotFont = nameFont;
    slotFont.setBold(true);
    _slotName->setFont(slotFont);
    _effectName = new QLabel(_header);
    _effectName->setObjectName(QStringLiteral("EffectName"));
    _effectName->setFont(nameFont);
    // Shown by refresh() when the slot has more than one effect to choose from.
    _effectName->hide();
    headerRow->addWidget(_slotIcon);
    headerRow->addSpacing(5);
    headerRow->addWidget(_slotName);
    headerRow->addSpacing(8);
    headerRow->addWidget(_effectName, 1);
    _menu->setContent(_header);
    connect(_menu, &PopupMenuButton::selected, this, &EffectSelector::setSelectedEffect);
    // The builder reads the slot selected at the time it is called, so the list needs no update of
    // its own when the slot changes.
    _menu->setEntryBuilder([this] { return effectEntries(); });
    line->addWidget(_menu, 1, Qt::AlignTop);
    line->addSpacing(4);

    _prev = arrowButton(MaterialIcons::arrowBack, QStringLiteral("Previous effect"), this);
    _next = arrowButton(MaterialIcons::arrowForward, QStringLiteral("Next effect"), this);
    connect(_prev, &QToolButton::clicked, this, &EffectSelector::previousEffect);
    connect(_next, &QToolButton::clicked, this, &EffectSelector::nextEffect);
    auto* sw = new SlotSwitch(this);
    _switch = sw;
    // clicked, unlike toggled, is not emitted by setChecked(), so refresh() and the reset below
    // can set the switch without adding a change to the history.
    connect(_switch, &QAbstractButton::clicked, this, [this](bool on) {
        if (_device && _preset) {
            const int slot = _device->selectedSlot();
            // Back to the model's state until the change has been made.
            _switch->setChecked(_preset->slotEnabled(slot));
            // switchSlot() inverts the model's state and takes no target, so it is called only
            // when the click asked for the opposite of what the model holds.
            if (_preset->slotSwitchable(slot) && on != _preset->slotEnabled(slot)) switchSlot(slot);
        }
    });
    // Keeps the line 48 high whatever it shows.
    auto* spacer = new QWidget(this);
    spacer->setFixedSize(0, 48);
    line->addWidget(spacer, 0, Qt::AlignTop);
    line->addWidget(_prev, 0, Qt::AlignTop);
    line->addWidget(_next, 0, Qt::AlignTop);
    line->addWidget(_switch, 0, Qt::AlignTop | Qt::AlignVCenter);
    column->addLayout(line);
    column->addSpacing(8);

    _editor = new EffectEditor(this);
    column->addWidget(_editor, 1);
}

void EffectSelector::setup(NuxDevice* device, Preset* preset, EditorLayoutMode mode,
                           bool verticalDrag) {
    _device = device;
    _preset = preset;
    _mode = mode;
    _verticalDrag = verticalDrag;
    refresh();
}

PopupMenuEntries EffectSelector::effectEntries() const {
    PopupMenuEntries entries;
    if (!_device || !_preset) return entries;
    const int slot = _device->selectedSlot();
    const auto& effects = _preset->getEffectsForSlot(slot);
    const int selected = _preset->getSelectedEffectForSlot(slot);
    const QColor highlight = editor_colors::highlight(_preset->effectColor(slot));
    for (int i = 0; i < int(effects.size()); ++i) {
        const Processor* e = effects[size_t(i)];
        // A separator effect yields two entries, a divider with its category and then its own
        // item. Items carry the effect's index, not their row: if effect 2 is the first separator,
        // its divider is row 2 and its item is row 3, labelled "3." but reporting 2.
        if (e->isSeparator()) entries.push_back(PopupMenuEntry::divider(e->category()));
        entries.push_back(
            PopupMenuEntry::item(i, QString::number(i + 1) + QStringLiteral(". ") + e->name(),
                                 i == selected ? std::optional<QColor>(highlight) : std::nullopt));
    }
    return entries;
}

void EffectSelector::refresh() {
    if (!_device || !_preset) return;
    int slot = _device->selectedSlot();
    // The stored selection may not fit this device's chain. With a length of 7 the slots 0 to 6
    // are kept, and -1 or 7 becomes 0. It is written back to the device because the handlers read
    // the slot from there, and they must act on the slot that is shown.
    if (slot < 0 || slot >= _device->effectsChainLength()) {
        slot = 0;
        _device->setSelectedSlot(0);
    }
    const QColor slotColor = _preset->effectColor(slot);
    const QColor bright = editor_colors::headerText(slotColor);
    const ProcessorInfo* info = _device->getProcessorInfoByFXID(_preset->getFXIDFromSlot(slot));
    // An id without processor info falls back to a default ProcessorInfo, so the code below needs
    // no null check.
    const ProcessorInfo slotInfo = info ? *info : ProcessorInfo{};

    _chain->setup(_device, _preset, _device->effectsReorderable());

    const int selected = _preset->getSelectedEffectForSlot(slot);
    const Processor* effect = _preset->selectedEffect(slot);
    const int entryCount = int(effectEntries().size());
    // Counts popup entries, dividers included. It decides whether the effect name and arrows are
    // shown and whether the menu can be opened.
    const bool several = entryCount > 1;

    static_cast<SlotIconLabel*>(_slotIcon)->set(slotInfo, bright);
    _slotName->setText(slotInfo.longName);
    QPalette slotPalette = _slotName->palette();
    slotPalette.setColor(QPalette::WindowText, bright);
    _slotName->setPalette(slotPalette);
    _effectName->setText(effect ? effect->name() : QString());
    _effectName->setVisible(several);
    _menu->setInitialValue(selected);
    _menu->setEnabled(several);
    _menu->setCursor(several ? Qt::PointingHandCursor : Qt::ArrowCursor);
    _menu->setAccessibleName(several ? slotInfo.longName : QString());
    _menu->setHiddenFromAccessibility(!several);

    for (QToolButton* b : {_prev, _next}) {
        b->setVisible(several);
        b->setIcon(MaterialIcons::icon(char32_t(b->property("glyph").toUInt()), bright));
    }
    const bool switchable = _preset->slotSwitchable(slot);
    _switch->setVisible(switchable);
    _switch->setChecked(_preset->slotEnabled(slot));
    _switch->setToolTip(QStringLiteral("Toggle ") + slotInfo.longName);
    _switch->setAccessibleName(QStringLiteral("Toggle ") + slotInfo.longName);
    static_cast<SlotSwitch*>(_switch)->setColor(bright);

    _editor->setup(_device, _preset, slot, _mode, _verticalDrag);
    // Runs last, once the visibility and the enabled state of the controls are settled for this
    // slot.
    focus_order::arrange(this);
}

void EffectSelector::selectSlot(int slot) {
    if (!_device) return;
    _device->setSelectedSlot(slot);
    refresh();
}

void EffectSelector::switchSlot(int slot) {
    if (!_preset || !_preset->slotSwitchable(slot)) return;
    // The target is fixed now, so that redo and undo set definite states instead of toggling. For
    // an enabled slot, on is false: the change disables it and undo enables it again.
    const bool on = !_preset->slotEnabled(slot);
    // The actions outlive this call and _preset may be replaced by a later setup(), so they
    // capture the preset itself and not this.
    Preset* preset = _preset;
    NuxDeviceControl& control = NuxDeviceControl::instance();
    control.changes().add({[preset, slot, on] { preset->setSlotEnabled(slot, on, true); },
                           [preset, slot, on] { preset->setSlotEnabled(slot, !on, true); }});
    // There is no refresh() here: the redraw is left to the listeners.
    control.forceNotifyListeners();
}

void EffectSelector::moveSlot(int from, int to) {
    // A drop on the same slot would otherwise leave a change in the history that does nothing.
    if (!_device || !_preset || from == to) return;
    Preset* preset = _preset;
    NuxDevice* device = _device;
    // The edited effect is looked up before the swap, since afterwards the selected slot may hold
    // another one. It is looked up on each run, so undo follows the effect being edited at that
    // time. Example: editing slot 0 and moving 0 to 1 selects slot 1; undo runs follow(1, 0) and
    // selects slot 0 again.
    const auto follow = [device, preset](int a, int b) {
        const NuxFXID edited = preset->getFXIDFromSlot(device->selectedSlot());
        preset->swapProcessorSlots(a, b);
        selectSlotByFXID(*device, *preset, edited);
    };
    NuxDeviceControl& control = NuxDeviceControl::instance();
    control.changes().add(
        {[follow, from, to] { follow(from, to); }, [follow, from, to] { follow(to, from); }});
    control.forceNotifyListeners();
}

void EffectSelector::setSelectedEffect(int index) {
    if (!_device || !_preset) return;
    NuxDevice* device = _device;
    Preset* preset = _preset;
    const int slot = device->selectedSlot();
    // Read before the change is handed to the stack, which runs it; later this would give the new
    // index.
    const int oldIndex = preset->getSelectedEffectForSlot(slot);
    std::vector<PresetChange> group;
    group.push_back({[device, preset, slot, index] {
                         // Undo or redo may come while another slot is being edited, so each
                         // action first brings the editor back to the slot it changes.
                         if (device->selectedSlot() != slot) device->setSelectedSlot(slot);
                         preset->setSelectedEffectForSlot(slot, index, true);
                     },
                     [device, preset, slot, oldIndex] {
                         if (device->selectedSlot() != slot) device->setSelectedSlot(slot);
                         preset->setSelectedEffectForSlot(slot, oldIndex, true);
                     }});
    const auto& effects = preset->getEffectsForSlot(slot);
    // An index outside the list counts as no amplifier, which leaves the cabinet alone.
    const auto* amp = (index >= 0 && index < int(effects.size()))
                          ? dynamic_cast<const Amplifier*>(effects[size_t(index)])
                          : nullptr;
    // A wrong-typed preference reads as its default.
    const bool changeCabs = SharedPrefs::instance().getInt(QStringLiteral("changeCabs"), 1) == 1;
    // Choosing an amplifier also selects its default cabinet, provided the device supports
    // cabinets, the changeCabs preference is 1 and the edited slot is the amplifier's.
    if (device->cabinetSupported() && changeCabs && slot == device->amplifierSlotIndex() && amp) {
        const int cab = device->cabinetSlotIndex();
        // defaultCab() is a Nux index, while setSelectedEffectForSlot() takes a position in the
        // slot's effect array, hence the conversion.
        const int newCab = preset->getEffectArrayIndexFromNuxIndex(preset->getFXIDFromSlot(cab),
                                                                   amp->defaultCab());
        // Undo returns to the cabinet that was selected, which need not be the old amplifier's
        // default.
        const int oldCab = preset->getSelectedEffectForSlot(cab);
        group.push_back(
            {[preset, cab, newCab] { preset->setSelectedEffectForSlot(cab, newCab, true); },
             [preset, cab, oldCab] { preset->setSelectedEffectForSlot(cab, oldCab, true); }});
    }
    NuxDeviceControl& control = NuxDeviceControl::instance();
    if (group.size() == 1)
        control.changes().add(std::move(group.front()));
    else
        control.changes().addGroup(std::move(group));
    control.forceNotifyListeners();
}

void EffectSelector::previousEffect() {
    if (!_device || !_preset) return;
    const int slot = _device->selectedSlot();
    const int n = int(_preset->getEffectsForSlot(slot).size());
    // With an empty list the wrap below would ask for index -1.
    if (n == 0) return;
    const int i = _preset->getSelectedEffectForSlot(slot);
    // Wraps at the start: with 5 effects, 0 goes to 4 and 3 goes to 2. A negative index also goes
    // to the last effect.
    setSelectedEffect(i <= 0 ? n - 1 : i - 1);
}

void EffectSelector::nextEffect() {
    if (!_device || !_preset) return;
    const int slot = _device->selectedSlot();
    const int n = int(_preset->getEffectsForSlot(slot).size());
    if (n == 0) return;
    const int i = _preset->getSelectedEffectForSlot(slot);
    // Wraps at the end: with 5 effects, 4 goes to 0 and 2 goes to 3. The choice goes through
    // setSelectedEffect(), so an arrow step can be undone and may change the cabinet too.
    setSelectedEffect(i >= n - 1 ? 0 : i + 1);
}
