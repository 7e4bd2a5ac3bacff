#include "UI/pages/presetEditor/PresetEditor.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/pages/presetEditor/ChannelSelector.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/popups/SavePresetDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/FocusMark.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/utils/FocusOrder.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/common/RoundedIconButton.h"
#include "UI/widgets/common/SnackBar.h"
#include "UI/widgets/presets/TrackEventsBlockInfo.h"
#include "audio/setlist_player/PresetAutomationState.h"
#include "bluetooth/BLEMidiHandler.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/ChangeStack.h"

namespace {

constexpr char32_t kCompareGlyph = 0xE8D4;    // swap_horiz
constexpr char32_t kAddToListGlyph = 0xE03B;  // playlist_add

bool amplifierConnected() {
    return BLEMidiHandler::instance().connectedDevice().has_value();
}

}  // namespace

PresetEditor::PresetEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PresetEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    DragScroll::install(_scroll);
    _scroll->setObjectName(QStringLiteral("PresetEditorScroll"));
    // Not a stop of its own: Tab goes to the controls it holds, and scrolls to them.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page shows the window's background: nothing here paints one of its own.
    _scroll->viewport()->setAutoFillBackground(false);
    // Editing goes on without an amplifier, but after a drop the user must know that
    // nothing reaches it and what a reconnection does to the edits.
    _linkNotice = new AmpLinkNotice(
        QStringLiteral("Amplifier disconnected: its channels cannot be switched or set active, "
                       "edits are not sent to it, and when it reconnects its own presets "
                       "replace them."),
        AmpLinkNotice::Shown::afterADrop, this);
    // Under the page's controls: when it comes or goes, none of them moves.
    outer->addWidget(_scroll);
    outer->addWidget(_linkNotice);

    // Where the scroll area puts it; the scroll area takes it at the first show.
    _content = new QWidget(_scroll->viewport());
    _content->setObjectName(QStringLiteral("PresetEditorContent"));
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolbar = new QHBoxLayout();
    toolbar->setContentsMargins(8, 4, 8, 0);
    toolbar->setSpacing(0);
    _undo = new RoundedIconButton(MaterialIcons::icon(MaterialIcons::undo), QStringLiteral("Undo"),
                                  nullptr, _content);
    _redo = new RoundedIconButton(MaterialIcons::icon(MaterialIcons::redo), QStringLiteral("Redo"),
                                  nullptr, _content);
    toolbar->addWidget(_undo);
    toolbar->addSpacing(2);
    toolbar->addWidget(_redo);
    toolbar->addStretch(1);

    _compare = new QToolButton(_content);
    _compare->setObjectName(QStringLiteral("CompareButton"));
    _compare->setToolTip(QStringLiteral("Switch before/after"));
    _compare->setAccessibleName(QStringLiteral("Switch before/after"));
    _compare->setCheckable(true);
    _compare->setFixedSize(55, 45);
    _compare->setIconSize(QSize(28, 28));
    _compare->setCursor(Qt::PointingHandCursor);
    _compare->setStyleSheet(QStringLiteral(
        "QToolButton { border: 2px solid #2196F3; border-radius: 3px; background: transparent; }"
        "QToolButton:checked { background: #2196F3; }"));
    // The mark inside the blue border, where it shows.
    FocusMark::setInset(_compare, 3);
    connect(_compare, &QToolButton::clicked, this, [this] { compare(); });
    toolbar->addWidget(_compare);
    toolbar->addStretch(1);

    _saveToDevice = new RoundedIconButton(MaterialIcons::icon(MaterialIcons::save),
                                          QStringLiteral("Save to device"), nullptr, _content);
    _saveAs = new RoundedIconButton(
        MaterialIcons::icon(kAddToListGlyph), QStringLiteral("Save as preset"),
        [this] { savePresetAs(); }, _content);
    toolbar->addWidget(_saveToDevice);
    toolbar->addSpacing(2);
    toolbar->addWidget(_saveAs);
    column->addLayout(toolbar);

    _channels = new ChannelSelector(_content);
    column->addWidget(_channels, 1);
    _content->installEventFilter(this);

    NuxDeviceControl& control = NuxDeviceControl::instance();
    connect(&control, &NuxDeviceControl::changed, this, &PresetEditor::onDeviceChanged);
    listenToDevice(&control.device());
    listenToAutomation();
    rebuild();
}

PresetEditor::~PresetEditor() {
    if (_automation && PresetAutomationState::instance() == _automation)
        PresetAutomationState::instance()->removeListener(_automationListener);
}

void PresetEditor::listenToDevice(NuxDevice* device) {
    disconnect(_deviceListener);
    _device = device;
    _deviceListener = connect(device, &NuxDevice::modelChanged, this, &PresetEditor::rebuild);
}

void PresetEditor::listenToAutomation() {
    PresetAutomationState* state = PresetAutomationState::instance();
    if (state == _automation) return;
    // An old player is gone or replaced; its listener went with it.
    _automation = state;
    if (!state) return;
    QPointer<PresetEditor> self(this);
    _automationListener = state->addListener([self] {
        if (self) self->rebuild();
    });
}

void PresetEditor::onDeviceChanged() {
    NuxDevice* current = &NuxDeviceControl::instance().device();
    if (current != _device) listenToDevice(current);
    rebuild();
}

void PresetEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A size that keeps the layout mode and the drags needs only the sizes fitted again.
    if (_builtLayout && layoutFor(window()->size()) == *_builtLayout)
        fitToSize();
    else
        rebuild();
}

std::pair<EditorLayoutMode, bool> PresetEditor::layoutFor(const QSize& win) const {
    const EditorLayoutMode mode = getEditorLayoutMode(win);
    // Sliders take vertical drags only where the page itself does not scroll.
    return {mode, win.width() <= win.height() && mode == EditorLayoutMode::expand};
}

void PresetEditor::fitToSize() {
    if (layoutMode() == EditorLayoutMode::expand)
        _content->setMinimumHeight(std::min(expandMinHeight, _scroll->viewport()->height()));
    fitContent();
}

void PresetEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeContent();
    rebuild();
}

// A scroll area measures the widget it takes: at start-up the first text measured, and
// so the wait for the font configuration. Taken at the first show, the page is built
// while that configuration is still being read.
void PresetEditor::placeContent() {
    if (_scroll->widget()) return;
    _scroll->setWidget(_content);
    // The scroll area made it paint a background of its own.
    _content->setAutoFillBackground(false);
}

void PresetEditor::applyLayoutMode(EditorLayoutMode mode) {
    if (mode == EditorLayoutMode::scroll) {
        // On a short window the whole editor scrolls as one, on a bar that has the
        // theme's look whether or not the style sheet is set yet.
        AppTheme::styleScrollBars(_scroll);
        _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void PresetEditor::rebuild() {
    if (_rebuilding) return;
    _rebuilding = true;
    listenToAutomation();
    const auto [mode, verticalDrag] = layoutFor(window()->size());
    if (!_builtLayout || _builtLayout->first != mode) applyLayoutMode(mode);
    _builtLayout = {mode, verticalDrag};

    ChangeStack& changes = NuxDeviceControl::instance().changes();
    const bool canUndo = changes.canUndo();
    const bool canRedo = changes.canRedo();
    _undo->setAction(canUndo ? std::function<void()>([this] { undo(); }) : nullptr);
    _redo->setAction(canRedo ? std::function<void()>([this] { redo(); }) : nullptr);
    _compare->setChecked(!canUndo);
    // With nothing in the history and no comparison the state shown is already the
    // one before every edit: there is nothing to switch between.
    _compare->setEnabled(canUndo || changes.comparing());
    _compare->setIcon(MaterialIcons::icon(
        kCompareGlyph, _compare->isEnabled() ? AppColors::white : AppColors::grey));
    _saveToDevice->setAction(
        amplifierConnected() ? std::function<void()>([this] { savePresetToDevice(); }) : nullptr);

    _channels->setup(_device, mode, verticalDrag);
    fitToSize();

    PresetAutomationState* automation = PresetAutomationState::instance();
    const bool blocked = automation && automation->drivesParameters();
    if (blocked && !_block) {
        _block = new TrackEventsBlockInfo(this, [this] { rebuild(); });
        _block->show();
    } else if (!blocked && _block) {
        _block->hide();
        _block->deleteLater();
        _block = nullptr;
    }
    // The controls under the notice take neither the focus nor keys: only its Bypass
    // does. A focused slider would otherwise still change the parameters it drives.
    if (_scroll->isEnabled() == blocked) {
        const bool focusInside = _scroll->isAncestorOf(QApplication::focusWidget());
        _scroll->setEnabled(!blocked);
        if (blocked && focusInside && _block) _block->setFocus(Qt::OtherFocusReason);
    }
    // What the notice blurs is the editor as it is now.
    if (_block) _block->hostChanged();
    focus_order::arrange(this);
    _rebuilding = false;
}

bool PresetEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _content && event->type() == QEvent::LayoutRequest) fitContent();
    return QWidget::eventFilter(watched, event);
}

void PresetEditor::fitContent() {
    if (layoutMode() != EditorLayoutMode::scroll) return;
    // Every control keeps its own height and the page scrolls: a minimum set on the
    // content is what the scroll area honours, taken again whenever the controls change.
    _content->layout()->activate();
    const int natural = _content->layout()->minimumSize().height();
    if (_content->minimumHeight() != natural) _content->setMinimumHeight(natural);
    if (_content->height() < natural) _content->resize(_scroll->viewport()->width(), natural);
}

void PresetEditor::undo() {
    ChangeStack& changes = NuxDeviceControl::instance().changes();
    if (!changes.undo()) return;
    NuxDeviceControl::instance().forceNotifyListeners();
}

void PresetEditor::redo() {
    ChangeStack& changes = NuxDeviceControl::instance().changes();
    if (!changes.redo()) return;
    NuxDeviceControl::instance().forceNotifyListeners();
}

void PresetEditor::compare() {
    ChangeStack& changes = NuxDeviceControl::instance().changes();
    // Back to exactly the state the user had, never to edits he undid himself.
    if (changes.comparing())
        changes.showAfter();
    else if (changes.canUndo())
        changes.showBefore();
    else
        return;
    NuxDeviceControl::instance().forceNotifyListeners();
}

void PresetEditor::savePresetToDevice() {
    if (!amplifierConnected()) return;
    QPointer<PresetEditor> self(this);
    AlertDialogs::showConfirmDialog(
        this, QStringLiteral("Cancel"), QStringLiteral("Save"), QStringLiteral("Are you sure?"),
        [self](bool save) {
            if (!save || !self || !self->_device) return;
            // The link may have gone while the question was open.
            if (!amplifierConnected()) {
                SnackBar::show(self,
                               QStringLiteral("Not saved to the device: the amplifier is "
                                              "not connected"),
                               SnackBar::Kind::Error);
                return;
            }
            self->_device->saveNuxPreset();
        },
        QStringLiteral("Save preset to device"), AppColors::red);
}

SavePresetDialog* PresetEditor::savePresetAs() {
    auto* dialog = new SavePresetDialog(AppColors::hint, *_device, this);
    dialog->present();
    return dialog;
}
