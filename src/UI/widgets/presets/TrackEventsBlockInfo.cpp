/*
 * Covers a host widget with a blurred, darkened picture of itself, a notice and a bypass button.
 * An event filter on the host keeps the layer at the host's size; a resize drops the picture and
 * schedules a new one. The picture is taken on showing if there is none, and paintEvent() lays a
 * dark tint over it.
 */
#include "UI/widgets/presets/TrackEventsBlockInfo.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "UI/theme/AppTheme.h"
#include "audio/setlist_player/PresetAutomationState.h"

TrackEventsBlockInfo::TrackEventsBlockInfo(QWidget* host, std::function<void()> onBypass)
    : QWidget(host), _host(host), _onBypass(std::move(onBypass)) {
    setObjectName(QStringLiteral("TrackEventsBlockInfo"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addStretch(1);
    _notice = new QLabel(
        QStringLiteral("The parameters are driven by the currently playing Jam Track!"), this);
    _notice->setAlignment(Qt::AlignCenter);
    _notice->setWordWrap(true);
    _notice->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    column->addWidget(_notice);
    column->addSpacing(20);
    _bypass = new QPushButton(QStringLiteral("Bypass"), this);
    AppTheme::setButtonStyle(_bypass, AppTheme::ButtonStyle::raised);
    connect(_bypass, &QPushButton::clicked, this, &TrackEventsBlockInfo::bypass);
    column->addWidget(_bypass, 0, Qt::AlignHCenter);
    // The notice's one control: what the focus goes to while it covers the editor.
    setFocusProxy(_bypass);
    column->addStretch(1);
    host->installEventFilter(this);
    // The filter reports later resizes; the size the host has already must be taken over here.
    setGeometry(host->rect());
    raise();
}

TrackEventsBlockInfo::~TrackEventsBlockInfo() {
    _regrab.cancel();
}

void TrackEventsBlockInfo::bypass() {
    if (PresetAutomationState* state = PresetAutomationState::instance();
        state && state->hasAutomation())
        state->bypassPresetChanges();
    // Runs even when there was no automation to bypass. Calling a copy keeps the function alive
    // should it delete this layer.
    if (auto done = _onBypass) done();
}

void TrackEventsBlockInfo::refreshBackdrop() {
    if (!_host || _grabbing) return;
    // A picture of the host without this layer, blurred by scaling it down and up again.
    // The layer stays shown meanwhile: hidden, it would hand the focus of its Bypass
    // button on to the next control.
    _grabbing = true;
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a host of 400 by 300 at ratio 2 needs 800 by 600. Setting the ratio
    // next lets the painter work in the host's own coordinates.
    QPixmap shot(_host->size() * ratio);
    shot.setDevicePixelRatio(ratio);
    shot.fill(Qt::transparent);
    {
        QPainter p(&shot);
        // Without DrawChildren this paints the host's own surface alone; its children follow one
        // by one so that this layer can be left out.
        _host->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        for (QObject* o : _host->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (!child || child == this || child->isWindow() || child->isHidden()) continue;
            child->render(&p, child->pos(), QRegion(),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    _grabbing = false;
    if (shot.isNull()) return;
    // A shot of 800 by 600 shrinks to 200 by 150 before it grows back. The lower bound of 1 keeps
    // a tiny host from giving an empty size.
    const QSize small = (shot.size() / 4).expandedTo(QSize(1, 1));
    _backdrop = shot.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    _backdrop.setDevicePixelRatio(ratio);
    update();
}

void TrackEventsBlockInfo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the layer again reuses the picture it has.
    if (_backdrop.isNull() && !_grabbing) refreshBackdrop();
}

void TrackEventsBlockInfo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!_backdrop.isNull()) p.drawPixmap(rect(), _backdrop);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

bool TrackEventsBlockInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && event->type() == QEvent::Resize) {
        setGeometry(_host->rect());
        // The old picture no longer fits.
        _backdrop = QPixmap();
        hostChanged();
    }
    return QWidget::eventFilter(watched, event);
}

void TrackEventsBlockInfo::hostChanged() {
    // Once the host has laid itself out.
    if (_regrab.isActive()) return;
    // A pending timer is left to run, not restarted: changes at 0, 40 and 90 ms give one picture,
    // due at 100 ms.
    QPointer<TrackEventsBlockInfo> self(this);
    _regrab = Scheduler::instance().singleShot(regrabDelayMs, [self] {
        // A layer hidden by then skips the picture; after a resize the backdrop is empty, so
        // showEvent() takes it.
        if (self && self->isVisible()) self->refreshBackdrop();
    });
}
