#include "UI/pages/jamTracks/OnlineResultRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "UI/pages/jamTracks/JamGlyphs.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/ProgressSpinner.h"

namespace {

const QColor kSelectedBackground(0x0D, 0x47, 0xA1);  // dark blue under white text
constexpr int kPlayIconSize = 30;
constexpr int kCheckSize = 24;

// A one-line label that ends a text too long for it in "…" instead of cutting it off.
class ElidedLabel final : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent), _full(text) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextFormat(Qt::PlainText);
    }
    const QString& fullText() const { return _full; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
    }

private:
    QString _full;
};

}  // namespace

OnlineResultRow::OnlineResultRow(const QString& artist, const QString& title, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 16, 6);
    row->setSpacing(12);

    _lead = new QStackedWidget(this);
    _lead->setFixedSize(48, 48);
    _play = new QToolButton(_lead);
    _play->setAutoRaise(true);
    _play->setIconSize(QSize(kPlayIconSize, kPlayIconSize));
    _play->setFocusPolicy(Qt::NoFocus);
    _play->setAccessibleName(QStringLiteral("Preview"));
    connect(_play, &QToolButton::clicked, this, &OnlineResultRow::playPressed);
    _spinner = new ProgressSpinner(28, _lead);
    _spinner->setColor(AppColors::white);
    auto* spinnerBox = new QWidget(_lead);
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    _lead->addWidget(_play);
    _lead->addWidget(spinnerBox);
    row->addWidget(_lead);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    _artist = new ElidedLabel(artist, this);
    QFont big = _artist->font();
    big.setPixelSize(16);
    _artist->setFont(big);
    _title = new ElidedLabel(title, this);
    QFont small = _title->font();
    small.setPixelSize(14);
    _title->setFont(small);
    setToolTip(artist + QLatin1Char('\n') + title);
    texts->addWidget(_artist);
    texts->addWidget(_title);
    row->addLayout(texts, 1);

    _check = new QLabel(this);
    _check->setFixedSize(kCheckSize, kCheckSize);
    _check->hide();
    row->addWidget(_check);

    setPreviewState(false, false);
    setSelectionState(false, false);
}

QString OnlineResultRow::artist() const {
    return static_cast<ElidedLabel*>(_artist)->fullText();
}

QString OnlineResultRow::title() const {
    return static_cast<ElidedLabel*>(_title)->fullText();
}

bool OnlineResultRow::showsCheck() const {
    return !_check->isHidden();
}

QSize OnlineResultRow::sizeHint() const {
    return {240, 64};
}

void OnlineResultRow::setPreviewState(bool previewed, bool loading) {
    _previewed = previewed;
    _play->setIcon(MaterialIcons::icon(previewed ? MaterialIcons::pause : MaterialIcons::playArrow,
                                       AppColors::white));
    _play->setToolTip(previewed ? QStringLiteral("Previewing") : QStringLiteral("Preview"));
    _lead->setCurrentIndex(loading ? 1 : 0);
}

void OnlineResultRow::setSelectionState(bool multiSelect, bool selected) {
    _highlighted = multiSelect && selected;
    _checked = selected;
    _check->setVisible(multiSelect);
    if (multiSelect) {
        const auto glyph = selected ? JamGlyphs::checkCircle : JamGlyphs::emptyCircle;
        const QColor color = selected ? AppColors::white : AppColors::grey;
        _check->setPixmap(MaterialIcons::icon(glyph, color).pixmap(kCheckSize, kCheckSize));
    }
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, AppColors::white);
    _artist->setPalette(pal);
    pal.setColor(QPalette::WindowText, _highlighted ? AppColors::white : AppColors::grey);
    _title->setPalette(pal);
    update();
}

void OnlineResultRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (_highlighted)
        p.fillRect(rect(), kSelectedBackground);
    else if (_pressed || underMouse())
        p.fillRect(rect(), AppColors::grey850);
}

void OnlineResultRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _pressed = true;
    _longPressed = false;
    _longPress.cancel();
    _longPress = Scheduler::instance().singleShot(longPressMs, [this] {
        _longPressed = true;
        _pressed = false;
        update();
        Q_EMIT longPressed();
    });
    update();
    event->accept();
}

void OnlineResultRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    _longPress.cancel();
    const bool wasPressed = _pressed;
    _pressed = false;
    update();
    event->accept();
    // A long press is not also a tap, nor is a press dragged off the row.
    if (_longPressed || !wasPressed || !rect().contains(event->position().toPoint())) return;
    Q_EMIT tapped();
}
