/*
 * Puts a dimming child widget over a whole window, with a panel at its bottom edge that holds the
 * caller's content. show() builds, places and focuses the sheet, and a filter on the window places
 * it again at each resize. Outside presses, a long pull down and Escape all end in close(), which
 * hides the sheet at once and leaves its deletion to the event loop.
 */
#include "UI/widgets/common/ModalBottomSheet.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "UI/theme/AppColors.h"

namespace {
constexpr int kHandleBand = 24;
const char* const kName = "ModalBottomSheet";
}  // namespace

ModalBottomSheet::ModalBottomSheet(QWidget* window, QWidget* content, bool dragHandle)
    : QWidget(window), _content(content) {
    // current() finds sheets by this object name, so both must use the same constant.
    setObjectName(QString::fromLatin1(kName));
    setFocusPolicy(Qt::StrongFocus);
    _panel = new QWidget(this);
    _panel->setObjectName(QStringLiteral("SheetPanel"));
    _panel->setAutoFillBackground(true);
    QPalette pal = _panel->palette();
    pal.setColor(QPalette::Window, AppColors::grey800);
    _panel->setPalette(pal);
    auto* column = new QVBoxLayout(_panel);
    column->setContentsMargins(0, dragHandle ? kHandleBand : 0, 0, 0);
    column->setSpacing(0);
    // From here the panel owns the content, which is deleted together with the sheet.
    content->setParent(_panel);
    column->addWidget(content);
    window->installEventFilter(this);
}

ModalBottomSheet* ModalBottomSheet::show(QWidget* context, QWidget* content, bool dragHandle) {
    // On a null context the content is not taken over, so it stays with the caller.
    if (!context || !content) return nullptr;
    QWidget* window = context->window();
    auto* sheet = new ModalBottomSheet(window, content, dragHandle);
    sheet->place();
    // The static show() of this class hides the inherited one, hence the qualified call. The sheet
    // is placed before it, so it appears at its final size.
    sheet->QWidget::show();
    sheet->raise();
    sheet->setFocus(Qt::OtherFocusReason);
    return sheet;
}

ModalBottomSheet* ModalBottomSheet::current(QWidget* context) {
    if (!context) return nullptr;
    // A closing sheet remains a child of the window until its deferred deletion, so it has to be
    // skipped here.
    for (auto* s : context->window()->findChildren<ModalBottomSheet*>(QString::fromLatin1(kName),
                                                                      Qt::FindDirectChildrenOnly))
        if (!s->_closing) return s;
    return nullptr;
}

void ModalBottomSheet::close() {
    if (_closing) return;
    // Set before the signal goes out, so a listener that calls close() again returns at once, and
    // one that calls current() does not get this sheet.
    _closing = true;
    hide();
    Q_EMIT closed();
    // Deletion is deferred because close() is also called from this widget's own event handlers.
    deleteLater();
}

QRect ModalBottomSheet::panelRect() const {
    // The panel is centred, at most 640 wide and never taller than the window. In a 1000 by 600
    // window with a wanted height of 324 it stands at x 180, y 276.
    const int w = std::min(width(), 640);
    const int h = std::min(
        height(), std::max(_panel->sizeHint().height(), _content->minimumSizeHint().height()));
    return QRect((width() - w) / 2, height() - h, w, h);
}

void ModalBottomSheet::place() {
    if (parentWidget()) setGeometry(parentWidget()->rect());
    _panel->setGeometry(panelRect());
}

bool ModalBottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void ModalBottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 0x80));
    const QRect panel = _panel->geometry();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(AppColors::grey);
    p.setPen(Qt::NoPen);
    if (_panel->layout()->contentsMargins().top() > 0)
        p.drawRoundedRect(QRectF(panel.center().x() - 20, panel.top() + 8, 40, 5), 2.5, 2.5);
}

void ModalBottomSheet::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!_panel->geometry().contains(pos)) {
        close();
        return;
    }
    _pressY = pos.y();
}

// Pulling the handle band down by a fair part of the sheet puts it away.
void ModalBottomSheet::mouseMoveEvent(QMouseEvent* event) {
    if (_pressY < 0) return;
    // The pull must exceed a third of the panel's height: more than 108 pixels for a panel 324
    // high.
    if (event->position().y() - _pressY > _panel->height() / 3) {
        _pressY = -1;
        close();
    }
}

void ModalBottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
