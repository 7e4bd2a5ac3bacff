#include "UI/popups/QRExportDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "UI/pages/qr/ImageSharer.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/SnackBar.h"
#include "bluetooth/devices/NuxDevice.h"
#include "platform/FileSaver.h"
#include "platform/QrImage.h"
#include "utilities/Scheduler.h"

namespace {

QLabel* cardText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(18);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    return label;
}

QPushButton* cardButton(const QString& text, char32_t glyph, QWidget* parent) {
    auto* b = new QPushButton(MaterialIcons::icon(glyph, AppColors::white), text, parent);
    b->setIconSize(QSize(22, 22));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: white; background: %1; border: none; border-radius: 4px; "
            "padding: 8px 16px; font-size: 16px; } QPushButton:pressed { background: %2; }")
            .arg(AppColors::blue.name(), AppColors::blue.darker(120).name()));
    return b;
}

}  // namespace

QRExportDialog::QRExportDialog(QWidget* parent, const QImage& qrImage, const QString& presetName,
                               const NuxDevice& device)
    : AppDialog(parent), _presetName(presetName) {
    setWindowTitle(QStringLiteral("Share QR Code"));
    titleLabel()->hide();

    // Title: a back arrow and the title text.
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    _back = new QPushButton(MaterialIcons::icon(MaterialIcons::arrowBack, AppColors::white),
                            QString(), this);
    _back->setIconSize(QSize(24, 24));
    _back->setFlat(true);
    _back->setAccessibleName(QStringLiteral("Back"));
    _back->setCursor(Qt::PointingHandCursor);
    _back->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 4px; }"));
    connect(_back, &QPushButton::clicked, this, [this] { closeThen(nullptr); });
    auto* title = new QLabel(QStringLiteral("Share QR Code"), this);
    QFont tf = title->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: white;"));
    titleRow->addWidget(_back);
    titleRow->addWidget(title, 1);
    contentLayout()->addLayout(titleRow);

    auto* body = new QVBoxLayout();
    body->setContentsMargins(10, 20, 10, 20);
    body->setSpacing(10);

    _card = new QWidget(this);
    _card->setObjectName(QStringLiteral("QrCard"));
    _card->setAttribute(Qt::WA_StyledBackground);
    _card->setStyleSheet(QStringLiteral("#QrCard { background: white; }"));
    auto* cardLayout = new QVBoxLayout(_card);
    cardLayout->setContentsMargins(10, 10, 10, 10);
    cardLayout->setSpacing(6);
    _product = cardText(device.getProductNameForQR(), _card);
    auto* image = new QLabel(_card);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(QPixmap::fromImage(qrImage));
    image->setStyleSheet(QStringLiteral("background: white;"));
    _name = cardText(presetName, _card);
    cardLayout->addWidget(_product);
    cardLayout->addWidget(image, 0, Qt::AlignHCenter);
    cardLayout->addWidget(_name);
    body->addWidget(_card);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    _save = cardButton(QStringLiteral("Save"), MaterialIcons::save, this);
    _share = cardButton(QStringLiteral("Share"), MaterialIcons::share, this);
    connect(_save, &QPushButton::clicked, this, [this] { save(); });
    connect(_share, &QPushButton::clicked, this, [this] { share(); });
    buttons->addWidget(_save);
    buttons->addWidget(_share);
    buttons->addStretch(1);
    body->addLayout(buttons);
    contentLayout()->addLayout(body);
}

QRExportDialog* QRExportDialog::buildDialog(QWidget* context, const QImage& qrImage,
                                            const QString& presetName, const NuxDevice& device) {
    return new QRExportDialog(context ? context->window() : nullptr, qrImage, presetName, device);
}

QImage QRExportDialog::renderCard() const {
    return _card->grab().toImage();
}

QString QRExportDialog::pngFileName(const QString& presetName) {
    return safeFileName(presetName, QStringLiteral("preset"), QStringLiteral(".png"));
}

void QRExportDialog::save() {
    QPointer<QRExportDialog> self(this);
    Scheduler::instance().singleShot(renderDelayMs, [self] {
        if (!self) return;
        const QByteArray png = QrImage::toPng(self->renderCard());
        if (png.isEmpty()) return;
        FileSaver::saveFile(pngFileName(self->_presetName), png, SnackBar::failureReporter(self));
    });
}

void QRExportDialog::share() {
    QPointer<QRExportDialog> self(this);
    Scheduler::instance().singleShot(renderDelayMs, [self] {
        if (!self) return;
        const QImage card = self->renderCard();
        const ImageSharer::Result result = ImageSharer::instance().share(card);
        if (result.outcome == ImageSharer::Result::Outcome::shared) return;
        SnackBar::show(self, result.message,
                       result.outcome == ImageSharer::Result::Outcome::partly
                           ? SnackBar::Kind::Warning
                           : SnackBar::Kind::Error);
    });
}
