#include "UI/pages/presetEditor/ChannelSelector.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "UI/pages/presetEditor/EffectSelector.h"
#include "UI/popups/ContextMenu.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/AppThemeConfig.h"
#include "UI/theme/FocusMark.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/RoundedFrame.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"

namespace {

constexpr int kSideWidth = 60;
// Every size of text is a font of its own to set up before the first frame, so the
// header's texts take sizes the window shows anyway: the small labels the bottom bar's
// 12, the channel numbers the effect header's bold 16.
constexpr int kSmallLabelPx = 12;
constexpr int kChannelNumberPx = 16;
constexpr int kAreaMinHeight = 60;
const QColor kHeaderGrey(66, 66, 66);
const QColor kAreaGrey(33, 33, 33);

ChannelSelector::QrActionHandler& qrHandler() {
    static ChannelSelector::QrActionHandler handler;
    return handler;
}

void paintCircle(QPainter& p, const QRectF& r, const QColor& c, bool filled) {
    p.setBrush(filled ? QBrush(c) : Qt::NoBrush);
    p.setPen(filled ? Qt::NoPen : QPen(c, 2.5));
    p.drawEllipse(filled ? r : r.adjusted(1.5, 1.5, -1.5, -1.5));
}

// The "Active" toggle: a check in a circle when the channel is active, else an empty circle.
class ActiveToggle : public QAbstractButton {
public:
    explicit ActiveToggle(QWidget* parent) : QAbstractButton(parent) {
        setCheckable(true);
        setText(QStringLiteral("Active"));
        setAccessibleName(QStringLiteral("Active"));
        setFixedWidth(kSideWidth);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        FocusMark::setPaintsOwnMark(this);
    }
    QSize sizeHint() const override { return {kSideWidth, 56}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Greyed as the channel buttons beside it are.
        if (!isEnabled()) p.setOpacity(0.38);
        const QRectF circle((width() - 30) / 2.0, height() / 2.0 - 24, 30, 30);
        if (isChecked()) {
            paintCircle(p, circle, AppColors::white, true);
            MaterialIcons::paint(p, circle.adjusted(4, 4, -4, -4), MaterialIcons::check,
                                 AppColors::black);
        } else {
            paintCircle(p, circle, AppColors::white, false);
        }
        QFont f = font();
        f.setPixelSize(kSmallLabelPx);
        p.setFont(f);
        p.setPen(AppColors::white);
        p.drawText(QRectF(0, circle.bottom() + 2, width(), 18), Qt::AlignHCenter, text());
        FocusMark::paintIfShown(p, this);
    }
};

}  // namespace

// ---- channel button -------------------------------------------------------------------

ChannelButton::ChannelButton(int channel, QWidget* parent)
    : QAbstractButton(parent), _channel(channel), _press([this] {
          // Not when the press became a scroll or left the button.
          if (isDown()) Q_EMIT longPressed(_channel);
      }) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves no focus mark.
    setFocusPolicy(Qt::TabFocus);
    FocusMark::setPaintsOwnMark(this);
    setObjectName(QStringLiteral("Channel%1").arg(channel + 1));
}

void ChannelButton::setup(const QString& name, bool active, bool selected, const QColor& color,
                          bool namedByDevice) {
    _name = name;
    _active = active;
    _color = color;
    _namedByDevice = namedByDevice;
    setChecked(selected);
    setText(name);
    setAccessibleName(namedByDevice ? name : QStringLiteral("Channel %1").arg(_channel + 1));
    setFixedHeight(namedByDevice ? 48 : 40);
    update();
}

void ChannelButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), AppColors::pageBackground);
    FocusMark::paintIfShown(p, this);
    // Greyed as disabled controls are: a channel that cannot be switched to now.
    if (!isEnabled()) p.setOpacity(0.38);
    QFont f = font();
    f.setBold(true);
    if (!_namedByDevice) {
        const QRectF circle((width() - 32) / 2.0, (height() - 32) / 2.0, 32, 32);
        paintCircle(p, circle, _color, _active);
        f.setPixelSize(kChannelNumberPx);
        p.setFont(f);
        // Black on the selected channel's bright colour, white on grey and on a ring.
        p.setPen(_active && isChecked() ? AppColors::black : AppColors::white);
        p.drawText(circle, Qt::AlignCenter, _name);
        return;
    }
    // The circle of the same size as on the numbered channels, the name under it.
    const QRectF circle((width() - 32) / 2.0, 1, 32, 32);
    paintCircle(p, circle, _color, _active);
    f.setPixelSize(13);
    // The name is scaled to fit the width less 6 pixels on each side.
    const double room = std::max(1, width() - 12);
    const double natural = QFontMetricsF(f).horizontalAdvance(_name);
    if (natural > room) f.setPixelSize(std::max(6, int(13 * room / natural)));
    p.setFont(f);
    p.setPen(AppColors::white);
    p.drawText(QRectF(6, 33, width() - 12, height() - 33), Qt::AlignHCenter | Qt::AlignTop, _name);
}

void ChannelButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) _press.press(event->globalPosition());
    QAbstractButton::mousePressEvent(event);
}

void ChannelButton::mouseMoveEvent(QMouseEvent* event) {
    _press.move(event->globalPosition());
    QAbstractButton::mouseMoveEvent(event);
}

void ChannelButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) _press.release(event->globalPosition());
    const bool wasLongPress = _press.fired();
    _press.cancel();
    if (wasLongPress) {
        // A long press is not also a click.
        setDown(false);
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

// ---- selector ---------------------------------------------------------------------------

void ChannelSelector::setQrActionHandler(QrActionHandler handler) {
    qrHandler() = std::move(handler);
}

ChannelSelector::ChannelSelector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChannelSelector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new RoundedFrame({kHeaderGrey, AppColors::disabled, 6}, this);
    header->setObjectName(QStringLiteral("ChannelHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(2, 2, 2, 2);
    headerRow->setSpacing(0);

    _qr = new QToolButton(header);
    _qr->setObjectName(QStringLiteral("QRMenuButton"));
    _qr->setText(QStringLiteral("QR Code"));
    _qr->setAccessibleName(QStringLiteral("QR Code"));
    _qr->setIcon(MaterialIcons::icon(MaterialIcons::qrCode, AppColors::white));
    _qr->setIconSize(QSize(32, 32));
    _qr->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    _qr->setFixedWidth(kSideWidth);
    _qr->setAutoRaise(true);
    _qr->setPopupMode(QToolButton::InstantPopup);
    _qr->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: %1px; border: none; }"
                                      "QToolButton::menu-indicator { image: none; }")
                           .arg(kSmallLabelPx));
    _qrMenu = new QMenu(_qr);
    context_menu::applyStyle(_qrMenu);
    const struct {
        int value;
        const char* text;
        char32_t glyph;
    } entries[] = {{scanQR, "Scan QR", MaterialIcons::qrCodeScanner},
                   {importQRImage, "Import QR Image", MaterialIcons::qrCode},
                   {shareQR, "Share QR", MaterialIcons::qrCode}};
    for (const auto& e : entries) {
        QAction* a =
            _qrMenu->addAction(MaterialIcons::icon(e.glyph, AppThemeConfig::contextMenuIconColor()),
                               QString::fromLatin1(e.text));
        const int value = e.value;
        connect(a, &QAction::triggered, this, [this, value] { qrPopupSelection(value); });
    }
    _qr->setMenu(_qrMenu);
    headerRow->addWidget(_qr);

    _channelArea = new RoundedFrame({kAreaGrey, std::nullopt, 0}, header);
    _channelArea->setObjectName(QStringLiteral("ChannelArea"));
    _channelArea->setMinimumHeight(kAreaMinHeight);
    _channelArea->installEventFilter(this);
    headerRow->addWidget(_channelArea, 1);

    _active = new ActiveToggle(header);
    connect(_active, &QAbstractButton::clicked, this, [this] {
        if (!_device) return;
        _active->setChecked(_device->getChannelActive(_device->selectedChannel()));
        _device->toggleChannelActive(_device->selectedChannel());
    });
    headerRow->addWidget(_active);

    auto* inset = new QHBoxLayout();
    inset->setContentsMargins(8, 8, 8, 8);
    inset->addWidget(header);
    column->addLayout(inset);

    _effects = new EffectSelector(this);
    column->addWidget(_effects, 1);
}

ChannelButton* ChannelSelector::channelButton(int channel) const {
    if (channel < 0 || channel >= channelButtonCount()) return nullptr;
    return _buttons[size_t(channel)];
}

int ChannelSelector::buttonsPerRow(int channels, int width) {
    if (width < 330 && channels >= 5) return (channels + 1) / 2;
    return std::max(1, channels);
}

void ChannelSelector::setup(NuxDevice* device, EditorLayoutMode mode, bool verticalDrag) {
    _device = device;
    _mode = mode;
    // Only the shown channel's preset is needed: the buttons take the names.
    const int n = std::max(0, device->channelCount());
    while (channelButtonCount() > n) {
        _buttons.back()->hide();
        _buttons.back()->deleteLater();
        _buttons.pop_back();
    }
    while (channelButtonCount() < n) {
        auto* b = new ChannelButton(channelButtonCount(), _channelArea);
        connect(b, &QAbstractButton::clicked, this, [this, b] { selectChannel(b->channel()); });
        connect(b, &ChannelButton::longPressed, this, [this](int ch) {
            if (_device) _device->toggleChannelActive(ch);
        });
        b->show();
        _buttons.push_back(b);
    }
    const int selected = device->selectedChannel();
    // After a drop the channels are those of the amplifier that is away: a switch would
    // reach nothing, and its return selects its own channel anyway. The editor's line says
    // why. Without any amplifier yet, switching channels is part of editing.
    const NuxDeviceControl& control = NuxDeviceControl::instance();
    const bool away = control.linkDropped() && !control.isConnectionComplete();
    const QColor selectedColor =
        device->currentPreset() ? device->currentPreset()->channelColor() : AppColors::blue;
    for (int i = 0; i < n; ++i) {
        _buttons[size_t(i)]->setup(
            device->presetChannelName(i), device->getChannelActive(i), i == selected,
            i == selected ? selectedColor : AppColors::disabled, device->channelsNamedByDevice());
        _buttons[size_t(i)]->setEnabled(!away);
    }
    _active->setChecked(device->getChannelActive(selected));
    // The same for the channel's Active flag: changed then, it reached nothing, and the
    // return put the amplifier's own list back without a word.
    _active->setEnabled(!away);
    layoutChannelButtons();
    _effects->setup(device, device->currentPreset(), mode, verticalDrag);
}

void ChannelSelector::layoutChannelButtons() {
    const int n = channelButtonCount();
    if (n == 0) return;
    const int w = _channelArea->width();
    const int perRow = buttonsPerRow(n, w);
    const int bw = w / perRow;
    const int bh = _buttons.front()->height();
    const int rows = (n + perRow - 1) / perRow;
    const int areaHeight = std::max(kAreaMinHeight, rows * bh);
    if (_channelArea->minimumHeight() != areaHeight) _channelArea->setMinimumHeight(areaHeight);
    const int top = (std::max(_channelArea->height(), areaHeight) - rows * bh) / 2;
    for (int i = 0; i < n; ++i) {
        const int row = i / perRow;
        const int inRow = std::min(perRow, n - row * perRow);
        // Rows are centred.
        const int left = (w - inRow * bw) / 2;
        _buttons[size_t(i)]->setGeometry(left + (i % perRow) * bw, top + row * bh, bw, bh);
    }
}

bool ChannelSelector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _channelArea && event->type() == QEvent::Resize) layoutChannelButtons();
    return QWidget::eventFilter(watched, event);
}

void ChannelSelector::selectChannel(int channel) {
    if (!_device || channel == _device->selectedChannel()) return;
    // The channel as last read from the amplifier: edits not stored there are dropped,
    // and so is their history. Restored before the switch, whose amplifier level message
    // must carry the restored level and not the dropped one.
    if (Preset* p = _device->getPreset(channel)) p->setupPresetFromNuxData();
    _device->setSelectedChannel(channel, true, true, false);
    NuxDeviceControl::instance().forceNotifyListeners();
}

void ChannelSelector::qrPopupSelection(int value) {
    if (value < scanQR || value > shareQR) return;
    if (qrHandler() && _device) qrHandler()(QrAction(value), *_device, this);
    Q_EMIT qrActionSelected(value);
}
