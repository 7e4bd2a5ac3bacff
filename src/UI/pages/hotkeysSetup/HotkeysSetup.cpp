/*
 * Builds the page that lists the hotkeys of one category for one controller and lets the user
 * reassign them. The category, the device and its current preset are turned into row specs; each
 * spec becomes a row widget, with the assigned input's name looked up in the controller. A click
 * or key press on a row ends in one signal, which opens the learn dialog. When that dialog
 * finishes, the rows are thrown away and built again, so a pointer to a row is good only until the
 * next rebuild.
 */
#include "UI/pages/hotkeysSetup/HotkeysSetup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/popups/hotkeyInput/HotkeyInputDialog.h"
#include "UI/popups/midiControlInfo/MidiControlInfoDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TonewellIcons.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/presets/SlotIcon.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/effects/Parameter.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/presets/Preset.h"
#include "midi/controllers/MidiController.h"
#include "midi/controllers/MidiControllerManager.h"

namespace {

using HC = HotkeyControl;

// Material icon font code points of the row icons; those the program names elsewhere
// come from the shared list.
namespace glyph {
using MI = MaterialIcons;
constexpr char32_t left = MI::keyboardArrowLeft, right = MI::keyboardArrowRight;
constexpr char32_t up = MI::keyboardArrowUp, down = MI::keyboardArrowDown;
constexpr char32_t doubleUp = 0xE5D8, doubleDown = 0xE5DB;
constexpr char32_t doubleLeft = 0xE5DC, doubleRight = 0xE5DD;
constexpr char32_t circle = 0xE3FA, speaker = MI::volumeUp, play = MI::playArrow, hand = 0xE913;
constexpr char32_t record = 0xE061, stop = MI::stop, cross = MI::close, undo = MI::undo;
constexpr char32_t skipBack = MI::skipPrevious, skipForward = 0xE044, rewind = 0xE020,
                   forward = 0xE01F;
constexpr char32_t repeat = 0xE040, toggle = 0xE9F6, on = 0xE8AC;
}  // namespace glyph

// Covers controls that specs() lists by range. Zero means no glyph of its own, and rowIcon() then
// draws the circle.
char32_t rangeGlyph(HC control) {
    switch (control) {
        case HC::DrumsStartStop:
            return glyph::play;
        case HC::DrumsVolume:
            return glyph::speaker;
        case HC::DrumsTempoMinus1:
            return glyph::left;
        case HC::DrumsTempoPlus1:
            return glyph::right;
        case HC::DrumsTempoMinus5:
            return glyph::doubleLeft;
        case HC::DrumsTempoPlus5:
            return glyph::doubleRight;
        case HC::DrumsTempoTap:
            return glyph::hand;
        case HC::DrumsPreviousStyle:
            return glyph::up;
        case HC::DrumsNextStyle:
            return glyph::down;
        case HC::LooperRecord:
            return glyph::record;
        case HC::LooperStop:
            return glyph::stop;
        case HC::LooperClear:
            return glyph::cross;
        case HC::LooperUndoRedo:
            return glyph::undo;
        case HC::LooperLevel:
            return glyph::speaker;
        case HC::JamTracksPlayPause:
            return glyph::play;
        case HC::JamTracksPreviousTrack:
            return glyph::skipBack;
        case HC::JamTracksNextTrack:
            return glyph::skipForward;
        case HC::JamTracksRewind:
            return glyph::rewind;
        case HC::JamTracksFF:
            return glyph::forward;
        case HC::JamTracksABRepeat:
            return glyph::repeat;
        default:
            return 0;
    }
}

// The tuner flag wins over the glyph code, so a tuner row may carry the code 0. A spec without a
// color is drawn white.
QIcon rowIcon(const HotkeyRow::Spec& spec) {
    const QColor color = spec.color.value_or(AppColors::white);
    if (spec.tunerGlyph) return TonewellIcons::icon(TonewellIcons::tuner, color);
    // A code with a drawn resource is taken from there; the others go to the icon font.
    if (!TonewellIcons::resourcePath(spec.glyph).isEmpty())
        return TonewellIcons::icon(spec.glyph, color);
    return MaterialIcons::icon(spec.glyph ? spec.glyph : glyph::circle, color);
}

// A slot's glyph as the effect chain shows it; a circle for a slot that names none.
char32_t rowGlyph(const ProcessorInfo& info) {
    const SlotGlyph g = slotGlyph(info.iconCodePoint, info.standardIcon);
    return g.code != 0 ? g.code : glyph::circle;
}

}  // namespace

// ---- row -----------------------------------------------------------------------------------

HotkeyRow::HotkeyRow(Spec spec, const QString& assigned, bool enabled, QWidget* parent)
    : QWidget(parent), _spec(std::move(spec)) {
    setMinimumHeight(52);
    // The enabled state is settled here for the row's whole life: the icon, the grey title and the
    // subtitle are chosen once below and do not follow a later setEnabled(). A change needs a new
    // row, as rebuild() makes.
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(_spec.title);
    // A click leaves the focus where it was; only Tab brings it to a row.
    setFocusPolicy(Qt::TabFocus);
    FocusMark::setPaintsOwnMark(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(16);
    auto* icon = new QLabel(this);
    icon->setFixedSize(24, 24);
    icon->setPixmap(rowIcon(_spec).pixmap(24, 24, enabled ? QIcon::Normal : QIcon::Disabled));
    row->addWidget(icon);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    auto* title = new QLabel(_spec.title, this);
    QFont tf = title->font();
    tf.setPixelSize(16);
    title->setFont(tf);
    // A long title wraps in a narrow window, so the assigned label at the end stays
    // whole beside the scroll bar.
    title->setWordWrap(true);
    if (!enabled) title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::grey.name()));
    texts->addWidget(title);
    if (!enabled) {
        // Stays null on an enabled row, hence the test in subtitle().
        _subtitle = new QLabel(QStringLiteral("Not supported in HID mode"), this);
        _subtitle->setWordWrap(true);
        _subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::grey.name()));
        texts->addWidget(_subtitle);
    }
    row->addLayout(texts, 1);

    if (_spec.info) {
        _info = new QToolButton(this);
        _info->setIcon(MaterialIcons::icon(MaterialIcons::info, AppColors::white));
        _info->setIconSize(QSize(22, 22));
        _info->setAutoRaise(true);
        // Keeps Tab going from row to row; the button is reached with the mouse.
        _info->setFocusPolicy(Qt::NoFocus);
        _info->setAccessibleName(QStringLiteral("Control Info"));
        connect(_info, &QToolButton::clicked, this, [this] { _spec.info(); });
        row->addWidget(_info);
    }
    _assigned = new QLabel(assigned, this);
    QFont af = _assigned->font();
    af.setPixelSize(15);
    _assigned->setFont(af);
    _assigned->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The size hint becomes the least width, so a narrow window takes its space from the title and
    // not from this label.
    _assigned->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    row->addWidget(_assigned);
}

QString HotkeyRow::assignedText() const {
    return _assigned->text();
}

QString HotkeyRow::subtitle() const {
    return _subtitle ? _subtitle->text() : QString();
}

// Mouse and keyboard both end here. Qt holds input back from a disabled widget, but a direct call
// does not pass that way, so the state is tested again.
void HotkeyRow::tap() {
    if (isEnabled()) Q_EMIT tapped();
}

void HotkeyRow::mouseReleaseEvent(QMouseEvent* event) {
    // While the button is held, Qt keeps sending the mouse to the pressed widget, so the release
    // can lie outside the row. Dragging off the row before letting go therefore cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void HotkeyRow::keyPressEvent(QKeyEvent* event) {
    if (!FocusMark::isPressKey(*event)) {
        // The base class ignores the key, which lets it travel on to the parent widgets.
        QWidget::keyPressEvent(event);
        return;
    }
    // Repeats are accepted too, so a held key does not leak to the parents, but only the first
    // press taps: holding the key down gives one tap.
    event->accept();
    if (!event->isAutoRepeat()) tap();
}

void HotkeyRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FocusMark::paintIfShown(p, this);
}

// ---- page ----------------------------------------------------------------------------------

QString HotkeysSetup::titleFor(HotkeyCategory category) {
    switch (category) {
        case HotkeyCategory::Channels:
            return QStringLiteral("Channel Hotkeys");
        case HotkeyCategory::EffectSlots:
            return QStringLiteral("Effect Hotkeys");
        case HotkeyCategory::EffectParameters:
            return QStringLiteral("Parameter Hotkeys");
        case HotkeyCategory::Drums:
            return QStringLiteral("Drums Hotkeys");
        case HotkeyCategory::JamTracks:
            return QStringLiteral("JamTracks Hotkeys");
        case HotkeyCategory::Looper:
            return QStringLiteral("Looper Hotkeys");
        case HotkeyCategory::Misc:
            return QStringLiteral("Misc Hotkeys");
    }
    return {};
}

// The controller must not be null, as rebuild() uses it before the constructor returns. The page
// shares its ownership, so it stays alive while the page does.
HotkeysSetup::HotkeysSetup(std::shared_ptr<MidiController> controller, HotkeyCategory category,
                           QWidget* parent)
    : WindowPage(titleFor(category), parent),
      _controller(std::move(controller)),
      _category(category) {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows are the stops: a mark round the whole list framed nothing to press.
    scroll->setFocusPolicy(Qt::NoFocus);
    _list = new QWidget(scroll);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 8, 0, 8);
    _listLayout->setSpacing(0);
    scroll->setWidget(_list);
    DragScroll::install(scroll);
    body()->addWidget(scroll);
    // Comes last because the rows are made as children of _list and put into _listLayout.
    rebuild();
}

// The match is exact, and the first row wins if two share a title.
HotkeyRow* HotkeysSetup::row(const QString& title) const {
    for (HotkeyRow* r : _rows)
        if (r->title() == title) return r;
    return nullptr;
}

void HotkeysSetup::rebuild() {
    for (HotkeyRow* r : _rows) {
        // deleteLater() keeps the old rows alive until the event loop runs again; without hiding
        // they could show among the new ones until then.
        r->hide();
        r->deleteLater();
    }
    // Deleting a layout item does not delete its widget, so the two are cleared separately. This
    // also removes the closing stretch, which would otherwise pile up with each rebuild.
    _rows.clear();
    while (QLayoutItem* item = _listLayout->takeAt(0)) delete item;
    const bool keyboard = _controller->type() == ControllerType::Hid;
    // The returned vector lives as long as the loop, so each spec can be moved out of it through
    // the reference.
    for (HotkeyRow::Spec& spec : specs()) {
        // The lookup and the enabled test both read the spec, so they must come before it is moved
        // into the row. A null result means nothing is assigned.
        const ControllerHotkey* hotkey = _controller->getHotkeyByFunction(spec.control, spec.index);
        // Only the pair of a slider control and a keyboard is refused: a slider on a MIDI
        // controller and a button on a keyboard both stay enabled.
        const bool enabled = !(spec.sliderMode && keyboard);
        auto* r = new HotkeyRow(std::move(spec), hotkey ? hotkey->name : QStringLiteral("None"),
                                enabled, _list);
        // Asks the row for its spec, since the local one has been moved from.
        connect(r, &HotkeyRow::tapped, this, [this, r] { openLearnDialog(r->spec()); });
        _listLayout->addWidget(r);
        _rows.push_back(r);
    }
    // Takes up the spare height, so a short list stays at the top.
    _listLayout->addStretch(1);
}

void HotkeysSetup::openLearnDialog(const HotkeyRow::Spec& spec) {
    // Read before the dialog is built, because the dialog can take the focus away from the row.
    const QWidget* focus = QApplication::focusWidget();
    const bool rowHadFocus = focus && _list->isAncestorOf(focus);
    auto* dialog = HotkeyInputDialog::buildDialog(this, spec.control, spec.index, spec.title,
                                                  _controller, spec.sliderMode);
    // Copied because `spec` belongs to a row that rebuild() sets up for deletion, while the
    // timer's lambda runs after that.
    const HotkeyControl control = spec.control;
    const int index = spec.index;
    // Qt emits finished for an accepted and a rejected dialog alike, so a cancelled one also ends
    // learn mode and refreshes the rows.
    connect(dialog, &QDialog::finished, this, [this, rowHadFocus, control, index] {
        MidiControllerManager::instance().cancelOnDataOverride();
        rebuild();
        if (!rowHadFocus) return;
        // The rows are made anew, and the dialog gives the focus back to one that shows:
        // on the next turn, once the new rows show, it goes to the one that opened it.
        QTimer::singleShot(0, this, [this, control, index] {
            // The control alone does not tell rows apart: all numbered channel rows share
            // ChannelByIndex and differ only in the index. If no new row matches, the focus is
            // left as it is.
            for (HotkeyRow* r : _rows)
                if (r->spec().control == control && r->spec().index == index) {
                    r->setFocus(Qt::OtherFocusReason);
                    break;
                }
        });
    });
}

// Works from the device and preset as they are at the call, so each rebuild() picks up a change of
// either. Rows appear in the order they are added here.
std::vector<HotkeyRow::Spec> HotkeysSetup::specs() {
    NuxDevice& device = NuxDeviceControl::instance().device();
    std::vector<HotkeyRow::Spec> out;
    // Returns a pointer into `out`, good only until the next add(), which may move the vector's
    // elements. Finish setting up a row before adding another.
    auto add = [&out](QString title, char32_t g, HC control, int index = 0,
                      std::optional<QColor> color = std::nullopt) {
        HotkeyRow::Spec s;
        s.title = std::move(title);
        s.glyph = g;
        s.control = control;
        s.index = index;
        s.color = color;
        s.sliderMode = HotkeyLabel::sliderMode(control);
        out.push_back(std::move(s));
        return &out.back();
    };

    // Both ends belong to the range, so equal ends give one row. Counting through the integers
    // relies on the enumerators between them being consecutive and all meant for this category.
    if (const auto range = HotkeyLabel::range(_category)) {
        for (int c = int(range->first); c <= int(range->second); ++c) {
            const auto control = HC(c);
            HotkeyRow::Spec* s = add(HotkeyLabel::label(control), rangeGlyph(control), control);
            s->tunerGlyph = control == HC::ToggleTuner;
        }
        return out;
    }

    // May be null, and each case copes in its own way: the channels do not need it, the effect
    // slots give an empty list and the parameters keep only the volume row.
    Preset* preset = device.currentPreset();
    switch (_category) {
        case HotkeyCategory::Channels: {
            add(QStringLiteral("Previous Channel"), glyph::left, HC::PreviousChannel);
            add(QStringLiteral("Next Channel"), glyph::right, HC::NextChannel);
            // The first preset lends its channel colors to the rows; without it the color list is
            // empty.
            const Preset* first = device.getPreset(0);
            const std::vector<QColor> colors =
                first ? first->channelColorsList() : std::vector<QColor>();
            // Titles count from 1 and indexes from 0: "Channel 1" is stored as index 0. The color
            // list may be shorter than the channel count: with 7 channels and 4 colors, indexes 4
            // to 6 get no color and are drawn white.
            for (int i = 0; i < device.channelCount(); ++i)
                add(QStringLiteral("Channel %1").arg(i + 1), glyph::circle, HC::ChannelByIndex, i,
                    i < int(colors.size()) ? std::optional<QColor>(colors[size_t(i)])
                                           : std::nullopt);
            add(QStringLiteral("Previous Preset"), glyph::doubleUp, HC::PreviousPresetGlobal);
            add(QStringLiteral("Next Preset"), glyph::doubleDown, HC::NextPresetGlobal);
            add(QStringLiteral("Previous Preset in Category"), glyph::up,
                HC::PreviousPresetCategory);
            add(QStringLiteral("Next Preset in Category"), glyph::down, HC::NextPresetCategory);
            break;
        }
        case HotkeyCategory::EffectSlots: {
            if (!preset) break;
            for (const ProcessorInfo& info : device.processorList()) {
                // A processor without a slot in this preset gives no rows.
                const std::optional<int> slot = preset->getSlotFromFXID(info.nuxFXID);
                if (!slot) continue;
                const auto& effects = preset->getEffectsForSlot(*slot);
                if (effects.empty()) continue;
                // The slot's first effect supplies the handles for the whole slot; which effect is
                // selected is not asked.
                const Processor& e = *effects.front();
                const QString& n = info.longName;
                const char32_t g = rowGlyph(info);
                // A control without a handle gets no row. The handle's id becomes the row's index,
                // and control and index together are the key for finding the assignment.
                auto addHandle = [&](const QString& title, HC control,
                                     const std::optional<MidiControllerHandle>& h) {
                    if (h) add(title, g, control, int(h->id), info.color);
                };
                if (preset->slotSwitchable(*slot)) {
                    addHandle(QStringLiteral("Switch ") + n + QStringLiteral(" on"),
                              HC::EffectSlotEnable, e.midiControlOn());
                    addHandle(QStringLiteral("Switch ") + n + QStringLiteral(" off"),
                              HC::EffectSlotDisable, e.midiControlOff());
                    addHandle(QStringLiteral("Toggle ") + n, HC::EffectSlotToggle,
                              e.midiControlToggle());
                }
                // Stepping needs at least two effects. A switchable slot with three effects can
                // give five rows, while a fixed slot with one gives none.
                if (effects.size() >= 2) {
                    addHandle(QStringLiteral("Previous ") + n, HC::EffectDecrement,
                              e.midiControlPrev());
                    addHandle(QStringLiteral("Next ") + n, HC::EffectIncrement,
                              e.midiControlNext());
                }
            }
            break;
        }
        case HotkeyCategory::EffectParameters: {
            // Added before the preset test, so this row is there even without a preset.
            add(QStringLiteral("Volume"), glyph::speaker, HC::MasterVolumeSet, 0, AppColors::white);
            if (!preset) break;
            for (const ProcessorInfo& info : device.processorList()) {
                const std::optional<int> slot = preset->getSlotFromFXID(info.nuxFXID);
                if (!slot) continue;
                const std::vector<Processor*> effects = preset->getEffectsForSlot(*slot);
                // Gathers the handles of all the slot's effects, each once and in the order first
                // met. Effects with handles A, B and B, C give rows for A, B and C.
                std::vector<MidiControllerHandle> handles;
                for (const Processor* e : effects)
                    for (const Parameter* p : e->parameters())
                        if (p->handle() && std::find(handles.begin(), handles.end(),
                                                     *p->handle()) == handles.end())
                            handles.push_back(*p->handle());
                for (const MidiControllerHandle& h : handles) {
                    HotkeyRow::Spec* s =
                        add(info.longName + QLatin1Char(' ') + h.label, rowGlyph(info),
                            HC::ParameterSet, int(h.id), info.color);
                    // Copied by value, since `h` points into `handles`, which is gone by the time
                    // the button is clicked.
                    const ControllerHandleId id = h.id;
                    // The lambda keeps its own copy of the list of pointers, not of the effects
                    // themselves. It must be set before the add() below, which may leave `s`
                    // dangling.
                    s->info = [this, effects, id] {
                        MidiControlInfoDialog::buildDialog(this, effects, id);
                    };
                    // The delay time gets a second row with the same id but another control, so
                    // the two are assigned independently.
                    if (id == ControllerHandleId::delayTime)
                        add(info.longName + QStringLiteral(" Tap Tempo"), rowGlyph(info),
                            HC::DelayTapTempo, int(id), info.color);
                }
            }
            break;
        }
        // Categories that have a range returned earlier; one with neither a range nor a case
        // yields no rows.
        default:
            break;
    }
    return out;
}
