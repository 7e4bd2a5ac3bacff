/*
 * Builds a page of fixed widgets once, then refills its changing parts (device tiles, spinner,
 * scan button label, status line) in rebuild(). The page keeps no scan or connection state of its
 * own: each rebuild reads it afresh from the shared controller manager and BLE handler, whose
 * signals trigger the next one. A tap on a tile either starts a connection, whose result leads
 * back to rebuild(), or opens the hotkey page.
 */
#include "UI/pages/midiControllers/MidiControllers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "UI/pages/hotkeysMainPage/HotkeysMainPage.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppTheme.h"
#include "UI/widgets/MidiDeviceTile.h"
#include "UI/widgets/ProgressSpinner.h"
#include "UI/widgets/common/DragScroll.h"
#include "bluetooth/BLEMidiHandler.h"
#include "midi/controllers/MidiControllerManager.h"

MidiControllers::MidiControllers(QWidget* parent)
    : WindowPage(QStringLiteral("MIDI/HID Remote Control"), parent) {
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(16, 0, 16, 0);
    auto* title = new QLabel(QStringLiteral("Available Devices"), this);
    QFont hf = title->font();
    hf.setPixelSize(16);
    hf.setBold(true);
    title->setFont(hf);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::lightBlue.name()));
    header->addWidget(title, 1);
    _spinner = new ProgressSpinner(20, this);
    header->addWidget(_spinner);
    column->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(250);
    _list = new QWidget(scroll);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(0);
    scroll->setWidget(_list);
    DragScroll::install(scroll);
    // Not a stop of its own: Tab goes to the controls it holds, and scrolls to them.
    scroll->setFocusPolicy(Qt::NoFocus);
    column->addWidget(scroll);

    _scanButton = new QPushButton(this);
    _scanButton->setFocusPolicy(Qt::StrongFocus);
    AppTheme::setButtonStyle(_scanButton, AppTheme::ButtonStyle::text);
    // The choice is made from the handler's state at the moment of the click, not from the
    // button's text. The text itself changes only in rebuild().
    connect(_scanButton, &QPushButton::clicked, this, [] {
        auto& manager = MidiControllerManager::instance();
        if (BLEMidiHandler::instance().isScanning())
            manager.stopScan();
        else
            manager.startScan();
    });
    column->addWidget(_scanButton, 0, Qt::AlignHCenter);

    _status = new QLabel(this);
    _status->setAlignment(Qt::AlignCenter);
    _status->setWordWrap(true);
    column->addWidget(_status);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::grey.name()));
    column->addWidget(divider);
    column->addStretch(1);
    body()->addLayout(column);

    auto& manager = MidiControllerManager::instance();
    // With this page as receiver, Qt drops these connections when it is destroyed, so the
    // longer-lived singletons never call into a dead page.
    connect(&manager, &MidiControllerManager::changed, this, &MidiControllers::rebuild);
    connect(&BLEMidiHandler::instance(), &BLEMidiHandler::statusChanged, this,
            &MidiControllers::rebuild);
    connect(&BLEMidiHandler::instance(), &BLEMidiHandler::scanningChanged, this,
            &MidiControllers::rebuild);
    // Must stay last: it uses the list layout, spinner, button and status label created above. The
    // signals report only later changes, so this call gives the first content.
    rebuild();
}

MidiControllers* MidiControllers::open(QWidget* context) {
    auto* page = new MidiControllers();
    WindowPage::open(context, page);
    return page;
}

void MidiControllers::openHotkeys(const std::shared_ptr<MidiController>& controller) {
    // The class name is needed here, since this class's own one-argument open() hides the
    // inherited one.
    WindowPage::open(this, new HotkeysMainPage(controller));
}

void MidiControllers::rebuild() {
    // A rebuild can start while a tile's own tap handler is still running, so the tile is deleted
    // later from the event loop. Until then it is hidden, or it would show among the new ones.
    for (MidiControllerTile* t : _tiles) {
        t->hide();
        t->deleteLater();
    }
    // The loop below frees only the layout's items, including the stretch of the previous run,
    // which would otherwise pile up. Deleting an item does not delete its widget.
    _tiles.clear();
    while (QLayoutItem* item = _listLayout->takeAt(0)) delete item;
    for (const auto& controller : MidiControllerManager::instance().controllers()) {
        // The callbacks may run after the page is gone; the guarded pointer is then null and they
        // do nothing.
        QPointer<MidiControllers> self(this);
        auto onTap = [self, controller] {
            if (!self) return;
            const bool remote = controller->type() != ControllerType::Hid;
            if (remote && !controller->connected()) {
                // The result is ignored because success and failure both redraw from the
                // controller's state. After a success, the next tap passes the check above and
                // opens the hotkeys.
                controller->connect([self](bool) {
                    if (self) self->rebuild();
                });
                return;
            }
            self->openHotkeys(controller);
        };
        // Unlike a tap, this skips the connection check, so a disconnected controller can be set
        // up too.
        auto onSettings = [self, controller] {
            if (self) self->openHotkeys(controller);
        };
        auto* tile = new MidiControllerTile(controller, onTap, onSettings, _list);
        _listLayout->addWidget(tile);
        _tiles.push_back(tile);
    }
    _listLayout->addStretch(1);

    auto& handler = BLEMidiHandler::instance();
    const bool scanning = handler.isScanning();
    _spinner->setVisible(scanning);
    _scanButton->setText(scanning ? QStringLiteral("Stop Scanning")
                                  : QStringLiteral("Start Scanning"));
    QString status;
    if (handler.bleState() == BleState::off)
        status = handler.bluetoothPermissionDenied()
                     ? QStringLiteral("Bluetooth permission required to discover BLE MIDI devices")
                     : QStringLiteral("Enable Bluetooth to discover BLE MIDI devices");
    else if (handler.bleState() == BleState::unknown)
        status = QStringLiteral("Initializing Bluetooth…");
    _status->setText(status);
    // In other Bluetooth states the text stays empty, and the hidden label takes no room in the
    // layout.
    _status->setVisible(!status.isEmpty());
}
