/*
 * Provides the row used throughout the settings pages, with an icon, title, subtitle and a
 * trailing part, along with the switch it can carry and a divider line. Mouse, keyboard and screen
 * reader all end in click(), which flips the mark if there is one and then emits the signals. The
 * kind of trailing part is fixed in the constructor, and methods that concern another kind do
 * nothing or return an empty result. Colours depend on the enabled state and go through
 * refreshColors().
 */
#include "UI/pages/settings/SettingsTile.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/ButtonAccessible.h"

namespace {
constexpr int iconSize = 24;
}

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track is lower than the knob. At 40 by 24 it is 14 high with ends of radius 7, and the
    // knob has a diameter of 20; its left edge is at 2 when off and at 40 - 20 - 2 = 18 when on.
    const QRectF track = QRectF(rect()).adjusted(2, 5, -2, -5);
    const bool on = isChecked();
    QColor trackColor = on ? AppColors::blue.darker(130) : AppColors::grey700;
    QColor knobColor = on ? AppColors::blue : AppColors::grey300;
    if (!isEnabled()) {
        trackColor = AppColors::grey800;
        knobColor = AppColors::grey600;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = height() - 4;
    const qreal x = on ? width() - d - 2 : 2;
    p.setBrush(knobColor);
    p.drawEllipse(QRectF(x, 2, d, d));
}

SettingsTile::SettingsTile(const QString& title, Trailing trailing, QWidget* parent)
    : QWidget(parent), _trailing(trailing), _titleColor(AppColors::white) {
    // The title is also the object name, which Settings::rebuild() uses to find the same row
    // again. Two rows with one title in a column could not be told apart there.
    setObjectName(title);
    // Before the name, which makes the interface kept for the row while a screen
    // reader listens.
    ButtonAccessible::install(staticMetaObject.className(),
                              {[](QWidget* w) { static_cast<SettingsTile*>(w)->click(); }, {}, {}});
    setAccessibleName(title);
    // Reached with Tab; a click leaves no focus mark.
    setFocusPolicy(Qt::TabFocus);
    FocusMark::setPaintsOwnMark(this);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(56);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);

    _icon = new QLabel(this);
    _icon->setFixedSize(iconSize, iconSize);
    // A hidden label takes no room in the layout, so a row without an icon starts with its title
    // at the left margin.
    _icon->hide();
    row->addWidget(_icon);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    _title = new QLabel(title, this);
    _title->setWordWrap(true);
    QFont tf = _title->font();
    tf.setPixelSize(16);
    _title->setFont(tf);
    _subtitle = new QLabel(this);
    _subtitle->setWordWrap(true);
    QFont sf = _subtitle->font();
    sf.setPixelSize(14);
    _subtitle->setFont(sf);
    _subtitle->hide();
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);

    switch (trailing) {
        case Trailing::none:
            break;
        case Trailing::arrow: {
            auto* arrow = new QLabel(this);
            arrow->setFixedSize(iconSize, iconSize);
            arrow->setPixmap(MaterialIcons::icon(MaterialIcons::keyboardArrowRight, AppColors::grey)
                                 .pixmap(iconSize, iconSize));
            row->addWidget(arrow);
            break;
        }
        case Trailing::toggle:
            _mark = new ToggleSwitch(this);
            break;
        case Trailing::checkbox:
            _mark = new QCheckBox(this);
            break;
        case Trailing::text:
            _trailingText = new QLabel(this);
            _trailingText->setFont(sf);
            row->addWidget(_trailingText);
            break;
    }
    // Set for the switch and the checkbox only. Both are QAbstractButton types, so the rest of the
    // class handles them alike.
    if (_mark) {
        // The row takes the tap; the mark only shows the state.
        _mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        _mark->setFocusPolicy(Qt::NoFocus);
        // Named for screen readers, which announce the switch or box with its state.
        _mark->setAccessibleName(title);
        row->addWidget(_mark);
    }
    // Comes last because it writes to the labels created above.
    refreshColors();
}

QString SettingsTile::title() const {
    return _title->text();
}

void SettingsTile::setSubtitle(const QString& subtitle) {
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
}

QString SettingsTile::subtitle() const {
    return _subtitle->text();
}

void SettingsTile::setIcon(const QIcon& icon) {
    // Kept as an icon and not as a pixmap, since refreshColors() renders it again for the normal
    // or the disabled look.
    _iconSource = icon;
    _icon->setVisible(!icon.isNull());
    refreshColors();
}

void SettingsTile::setTitleColor(const QColor& color) {
    _titleColor = color;
    refreshColors();
}

void SettingsTile::setTitleSize(int pixelSize) {
    QFont f = _title->font();
    f.setPixelSize(pixelSize);
    _title->setFont(f);
}

void SettingsTile::setTrailingText(const QString& text) {
    if (_trailingText) _trailingText->setText(text);
}

QString SettingsTile::trailingText() const {
    return _trailingText ? _trailingText->text() : QString();
}

void SettingsTile::setChecked(bool checked) {
    // Changes the mark without emitting the tile's own toggled signal, which only click() sends. A
    // rebuild can therefore set the stored state without running the handler that stores it.
    if (_mark) _mark->setChecked(checked);
}

bool SettingsTile::isChecked() const {
    return _mark && _mark->isChecked();
}

void SettingsTile::click() {
    // Needed for callers other than Qt's own mouse and key delivery, such as the accessible press
    // action installed in the constructor.
    if (!isEnabled()) return;
    if (_mark) {
        _mark->setChecked(!_mark->isChecked());
        // The slot may rebuild the page and drop this tile. The pages here delete their old rows
        // with deleteLater(), which is why the tile still exists for the second signal.
        Q_EMIT toggled(_mark->isChecked());
    }
    Q_EMIT clicked();
}

void SettingsTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
    }
    // Accepted for other buttons too, so a press on the row does not travel on to its parent.
    event->accept();
}

void SettingsTile::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = _pressed;
    // Cleared before click(), which may open a dialog or replace the row, so no pressed look stays
    // behind. Releasing any button clears it: if the right one is let go while the left is held,
    // the later left release does nothing.
    _pressed = false;
    update();
    event->accept();
    // A release outside the row cancels the tap.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->pos())) click();
}

void SettingsTile::paintEvent(QPaintEvent*) {
    // A disabled row gets no press, hover or focus drawing; its grey look comes from the palettes.
    if (!isEnabled()) return;
    QPainter p(this);
    if (_pressed)
        p.fillRect(rect(), QColor(255, 255, 255, 30));
    else if (underMouse())
        p.fillRect(rect(), QColor(255, 255, 255, 12));
    FocusMark::paintIfShown(p, this);
}

void SettingsTile::keyPressEvent(QKeyEvent* event) {
    // Space and Enter do what a tap does.
    if (FocusMark::isPressKey(*event)) {
        // A held key repeats its press event; only the first one counts, so a switch does not
        // flicker between on and off. The repeats are still accepted and go no further.
        if (!event->isAutoRepeat()) click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsTile::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Also sent when a parent is enabled or disabled, so the row follows its page.
    if (event->type() == QEvent::EnabledChange) refreshColors();
}

void SettingsTile::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // The hover tint in paintEvent() depends on underMouse(), so entering and leaving each need a
    // repaint.
    update();
}

void SettingsTile::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    update();
}

void SettingsTile::refreshColors() {
    const bool on = isEnabled();
    QPalette tp = _title->palette();
    tp.setColor(QPalette::WindowText, on ? _titleColor : AppColors::grey600);
    _title->setPalette(tp);
    QPalette sp = _subtitle->palette();
    sp.setColor(QPalette::WindowText, on ? AppColors::grey : AppColors::grey600);
    _subtitle->setPalette(sp);
    // The trailing text shares the palette of the subtitle and so turns grey together with it.
    if (_trailingText) _trailingText->setPalette(sp);
    if (!_iconSource.isNull())
        _icon->setPixmap(
            _iconSource.pixmap(iconSize, iconSize, on ? QIcon::Normal : QIcon::Disabled));
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QWidget* makeSettingsDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    // The line is nothing but its background: without the automatic fill the Window colour set
    // below would not be painted.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, AppColors::grey700);
    line->setPalette(pal);
    return line;
}
