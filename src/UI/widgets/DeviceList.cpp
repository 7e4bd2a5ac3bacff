#include "UI/widgets/DeviceList.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/DragScroll.h"
#include "bluetooth/BLEMidiHandler.h"

namespace {

// One scanned amplifier.
class DeviceRow : public QAbstractButton {
public:
    DeviceRow(const QString& name, bool connected, QWidget* parent)
        : QAbstractButton(parent), _connected(connected) {
        setText(name);
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = font();
        f.setPixelSize(22);
        setFont(f);
        setFixedHeight(52);
    }
    bool connected() const { return _connected; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse()) p.fillRect(rect(), QColor(255, 255, 255, isDown() ? 30 : 14));
        const QRect textRect = rect().adjusted(16, 0, -56, 0);
        p.setPen(_connected ? AppColors::blue : AppColors::white);
        p.setFont(font());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
        MaterialIcons::paint(p, QRectF(width() - 16 - 24, (height() - 24) / 2.0, 24, 24),
                             MaterialIcons::bluetooth, AppColors::white);
    }
    void enterEvent(QEnterEvent* e) override {
        QAbstractButton::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override {
        QAbstractButton::leaveEvent(e);
        update();
    }

private:
    bool _connected;
};

}  // namespace

DeviceList::DeviceList(BLEMidiHandler& handler, QWidget* parent)
    : QScrollArea(parent), _handler(handler) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    _inner = new QWidget(this);
    _layout = new QVBoxLayout(_inner);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _layout->addStretch(1);
    setWidget(_inner);
    DragScroll::install(this);
    // Not a stop of its own: Tab goes to the device rows, and scrolls to them.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    _inner->setAutoFillBackground(false);
    // A scan's results arrive as a whole when it ends; the connected amplifier's row
    // turns blue as the link comes up.
    connect(&_handler, &BLEMidiHandler::scanningChanged, this, &DeviceList::refresh);
    connect(&_handler, &BLEMidiHandler::statusChanged, this, &DeviceList::refresh);
    refresh();
}

bool DeviceList::isConnected(const QString& id) const {
    const auto device = _handler.connectedDevice();
    return device && device->id.toLower() == id.toLower();
}

void DeviceList::refresh() {
    // The row with the window's focus (the one Enter connected, while the connection
    // dialog has the keyboard) keeps it in the rows built anew.
    QWidget* focus = window()->focusWidget();
    const qsizetype focused = focus ? _rows.indexOf(focus) : -1;
    const QString focusedName = focused >= 0 ? focus->objectName() : QString();
    const QList<QAbstractButton*> old = std::exchange(_rows, {});
    const QList<BLEScanResult> devices = _handler.nuxDevices();
    for (const BLEScanResult& hit : devices) {
        auto* row = new DeviceRow(hit.device.name, isConnected(hit.id()), _inner);
        row->setObjectName(QStringLiteral("DeviceRow:") + hit.id().toLower());
        const BLEDevice device = hit.device;
        connect(row, &QAbstractButton::clicked, this,
                [this, device] { _handler.connectChosenDevice(device, nullptr); });
        _layout->insertWidget(_rows.size(), row);
        _rows.append(row);
    }
    if (focused >= 0) {
        const auto it = std::find_if(_rows.cbegin(), _rows.cend(), [&](const QAbstractButton* r) {
            return r->objectName() == focusedName;
        });
        // Gone from the list: the row now in its place.
        QAbstractButton* same =
            it != _rows.cend() ? *it : _rows.value(std::min(focused, _rows.size() - 1));
        if (same) {
            same->show();
            same->setFocus(Qt::OtherFocusReason);
        }
    }
    // Later, not now: the tap that connects a row can end a scan and so land here
    // while that row is still delivering its click.
    for (QAbstractButton* r : old) {
        r->hide();
        r->deleteLater();
    }
}
