#include "UI/theme/FocusMark.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include "UI/theme/AppColors.h"

namespace {

constexpr char kOwnMark[] = "tonewellPaintsOwnFocusMark";
constexpr char kInset[] = "tonewellFocusMarkInset";

// Laid over the focused control, as its own child so that it moves, hides and clips with
// it; clicks pass through to the control. A focus frame is what assistive technology
// leaves out of the control's parts; it follows nothing by itself here (no setWidget).
class MarkLayer : public QFocusFrame {
public:
    MarkLayer() {
        setObjectName(QStringLiteral("FocusMarkLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int inset = parentWidget() ? parentWidget()->property(kInset).toInt() : 0;
        FocusMark::paint(p, rect().adjusted(inset, inset, -inset, -inset));
    }
    // The frame's own handling places it beside the widget it follows, a parent it
    // does not have here.
    bool event(QEvent* event) override { return QWidget::event(event); }
};

// Text fields show the focus by their caret and white underline.
bool marksItself(const QWidget* w) {
    return FocusMark::paintsOwnMark(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

class Tracker : public QObject {
public:
    QWidget* layer() const { return _layer && _layer->isVisible() ? _layer.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                _keyboardLast = true;
                break;
            case QEvent::MouseButtonPress:
            case QEvent::TouchBegin:
                pointerUsed(watched);
                break;
            case QEvent::WindowActivate:
                // A window opened from the keyboard goes on with the keyboard's mark.
                if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && _keyboardLast)
                    w->setAttribute(Qt::WA_KeyboardFocusChange);
                follow();
                break;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                follow();
                break;
            case QEvent::Resize:
                if (_layer && watched == _layer->parentWidget())
                    _layer->setGeometry(_layer->parentWidget()->rect());
                break;
            case QEvent::ChildAdded:
                // A control that adds a child later must not cover the mark.
                if (_layer && watched == _layer->parentWidget()) _layer->raise();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void pointerUsed(QObject* watched) {
        _keyboardLast = false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return;
        QWidget* window = w->window();
        if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) return;
        window->setAttribute(Qt::WA_KeyboardFocusChange, false);
        if (QWidget* focus = QApplication::focusWidget()) focus->update();
        follow();
    }

    void follow() {
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && FocusMark::shown(focus) && !focus->isWindow() &&
                                  (focus->focusPolicy() & Qt::TabFocus) && !marksItself(focus)
                              ? focus
                              : nullptr;
        if (!target) {
            if (_layer) _layer->hide();
            return;
        }
        if (!_layer) _layer = new MarkLayer();
        if (_layer->parentWidget() != target) {
            _layer->setParent(target);
            _layer->setGeometry(target->rect());
        }
        _layer->raise();
        _layer->show();
    }

    QPointer<QWidget> _layer;
    bool _keyboardLast = false;
};

Tracker* tracker = nullptr;

}  // namespace

bool FocusMark::shown(const QWidget* widget) {
    return widget && widget->hasFocus() &&
           widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void FocusMark::paint(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppColors::lightBlue, width));
    const double inset = width / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), 4, 4);
    // A dark line inside keeps the mark apart from a fill of nearly its own colour (the
    // blue buttons).
    painter.setPen(QPen(QColor(0, 0, 0, 150), 1));
    const double inner = width + 0.5;
    painter.drawRoundedRect(rect.adjusted(inner, inner, -inner, -inner), 3, 3);
    painter.restore();
}

void FocusMark::paintIfShown(QPainter& painter, const QWidget* widget) {
    if (shown(widget)) paint(painter, widget->rect());
}

bool FocusMark::isPressKey(const QKeyEvent& event) {
    if (event.modifiers() & ~Qt::KeypadModifier) return false;
    const int key = event.key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void FocusMark::setInset(QWidget* widget, int inset) {
    widget->setProperty(kInset, inset);
}

void FocusMark::setPaintsOwnMark(QWidget* widget) {
    widget->setProperty(kOwnMark, true);
}

bool FocusMark::paintsOwnMark(const QWidget* widget) {
    return widget->property(kOwnMark).toBool();
}

void FocusMark::install() {
    if (tracker || !qApp) return;
    tracker = new Tracker();
    tracker->setParent(qApp);
    qApp->installEventFilter(tracker);
}

QWidget* FocusMark::layer() {
    return tracker ? tracker->layer() : nullptr;
}
