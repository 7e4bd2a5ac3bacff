/*
 * Builds one row from a shared controller and two callbacks, and paints a band behind it while
 * hovered. Name, connection and kind are read once in the constructor, so a later change shows
 * only in a tile built anew. A left release inside the row goes through tap() to its callback,
 * while the settings button runs its own.
 */
#include "UI/widgets/MidiDeviceTile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "midi/controllers/MidiController.h"

namespace {
constexpr char32_t kKeyboardGlyph = 0xE312;
constexpr char32_t kUsbGlyph = 0xE1E0;
}  // namespace

// The controller is read at once here and again by iconColor(), so it must not be null; either
// callback may be empty.
MidiControllerTile::MidiControllerTile(std::shared_ptr<MidiController> controller,
                                       std::function<void()> onTap,
                                       std::function<void()> onSettings, QWidget* parent)
    : QWidget(parent), _controller(std::move(controller)), _onTap(std::move(onTap)) {
    setMinimumHeight(56);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_controller->name());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(8);
    auto* title = new QLabel(_controller->name(), this);
    QFont f = title->font();
    f.setPixelSize(16);
    title->setFont(f);
    row->addWidget(title, 1);

    _settings = new QToolButton(this);
    _settings->setIcon(MaterialIcons::icon(MaterialIcons::settings, AppColors::white));
    _settings->setIconSize(QSize(24, 24));
    _settings->setAutoRaise(true);
    _settings->setFocusPolicy(Qt::StrongFocus);
    _settings->setToolTip(QStringLiteral("Hotkeys"));
    _settings->setAccessibleName(QStringLiteral("Hotkeys"));
    // While hidden the button takes no room in the layout, and the title's stretch fills the gap.
    _settings->setVisible(_controller->connected());
    connect(_settings, &QToolButton::clicked, this, [onSettings = std::move(onSettings)] {
        if (onSettings) onSettings();
    });
    row->addWidget(_settings);

    _icon = new QLabel(this);
    _icon->setFixedSize(28, 28);
    // Bluetooth stays for any kind the two checks below don't match.
    char32_t glyph = MaterialIcons::bluetooth;
    if (_controller->type() == ControllerType::Hid) glyph = kKeyboardGlyph;
    if (_controller->type() == ControllerType::MidiUsb) glyph = kUsbGlyph;
    _icon->setPixmap(MaterialIcons::icon(glyph, iconColor()).pixmap(24, 24));
    _icon->setAlignment(Qt::AlignCenter);
    row->addWidget(_icon);
}

QColor MidiControllerTile::iconColor() const {
    return _controller->connected() ? AppColors::blue : AppColors::grey;
}

void MidiControllerTile::tap() {
    if (_onTap) _onTap();
}

// The labels let mouse events through to the row, so a release over the name counts too. A press
// dragged off the row and let go outside does nothing.
void MidiControllerTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void MidiControllerTile::enterEvent(QEnterEvent*) {
    _hover = true;
    update();
}

void MidiControllerTile::leaveEvent(QEvent*) {
    _hover = false;
    update();
}

void MidiControllerTile::paintEvent(QPaintEvent*) {
    if (!_hover) return;
    QPainter p(this);
    p.fillRect(rect(), AppColors::grey800);
}
