/*
 * Builds a white card from a product name, a QR image and a preset name, and saves or shares a
 * picture of it. buildCard makes the widgets and scaleCard sizes them; fitToScreen then lowers one
 * factor through applyScale until the dialog fits or its rounds run out. Saving and sharing both
 * wait a short delay and take their picture from renderCard, which builds a second, full-size card
 * when the shown one is reduced.
 */
#include "UI/popups/QRExportDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "UI/pages/qr/ImageSharer.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/theme/TextContrast.h"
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

// Each size has a floor that keeps small buttons usable: at scale 0.5 the padding is 4 and 8
// pixels, while the font would be 8 and is raised to 9.
QString cardButtonSheet(double scale) {
    const int v = std::max(4, int(std::lround(8 * scale)));
    const int h = std::max(6, int(std::lround(16 * scale)));
    const int font = std::max(9, int(std::lround(16 * scale)));
    return QStringLiteral(
               "QPushButton { color: white; background: %1; border: none; border-radius: 4px; "
               "padding: %3px %4px; font-size: %5px; } QPushButton:pressed { background: %2; }")
        // White on the theme's blue read at 3.1:1: darkened until it reads at 4.5:1.
        .arg(text_contrast::fillUnderWhite(AppColors::blue).name(),
             text_contrast::fillUnderWhite(AppColors::blue).darker(120).name())
        .arg(v)
        .arg(h)
        .arg(font);
}

QPushButton* cardButton(const QString& text, char32_t glyph, QWidget* parent) {
    auto* b = new QPushButton(MaterialIcons::icon(glyph, AppColors::white), text, parent);
    b->setIconSize(QSize(22, 22));
    b->setCursor(Qt::PointingHandCursor);
    // Without this, a push button inside a QDialog can become the one that Enter presses.
    b->setAutoDefault(false);
    b->setStyleSheet(cardButtonSheet(1.0));
    return b;
}

// The card's margins, texts and QR image at a scale.
void scaleCard(QWidget* card, QLabel* product, QLabel* name, QLabel* image, const QImage& qr,
               double scale) {
    // Every size is worked out from its full-size number and not from what the widgets have now,
    // so repeated calls do not compound. At 0.5 the margin becomes 5 and the spacing 3.
    auto* cardLayout = card->layout();
    const int margin = int(std::lround(10 * scale));
    cardLayout->setContentsMargins(margin, margin, margin, margin);
    cardLayout->setSpacing(int(std::lround(6 * scale)));
    for (QLabel* l : {product, name}) {
        QFont f = l->font();
        f.setPixelSize(std::max(8, int(std::lround(18 * scale))));
        l->setFont(f);
    }
    // Drawn smaller, never cut.
    const QSize side = (QSizeF(qr.size()) * scale).toSize().expandedTo(QSize(1, 1));
    // At full scale the image goes in pixel for pixel, and a factor above 1 does not enlarge it.
    // Below that it is always scaled from the original: 300 pixels at 0.5 give 150.
    image->setPixmap(scale >= 1.0 ? QPixmap::fromImage(qr)
                                  : QPixmap::fromImage(qr.scaled(side, Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation)));
}

}  // namespace

QRExportDialog::QRExportDialog(QWidget* parent, const QImage& qrImage, const QString& presetName,
                               const NuxDevice& device)
    : AppDialog(parent),
      _presetName(presetName),
      _productName(device.getProductNameForQR()),
      _qrImage(qrImage) {
    setWindowTitle(QStringLiteral("Share QR Code"));
    // The row built below, with its back arrow, takes the place of the base class's title.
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

    const Card card = buildCard(this, 1.0);
    _card = card.card;
    _product = card.product;
    _name = card.name;
    // Card does not carry the image label, so it is found by the object name buildCard gives it.
    // The two names must match, or applyScale would work on a null label.
    _image = _card->findChild<QLabel*>(QStringLiteral("QrImage"));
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
    _body = body;
}

// With a null parent the card belongs to the caller, who must delete it as renderCard does;
// otherwise the parent widget owns it.
QRExportDialog::Card QRExportDialog::buildCard(QWidget* parent, double scale) const {
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("QrCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#QrCard { background: white; }"));
    auto* cardLayout = new QVBoxLayout(card);
    QLabel* product = cardText(_productName, card);
    auto* image = new QLabel(card);
    image->setObjectName(QStringLiteral("QrImage"));
    image->setAlignment(Qt::AlignCenter);
    image->setStyleSheet(QStringLiteral("background: white;"));
    QLabel* name = cardText(_presetName, card);
    cardLayout->addWidget(product);
    cardLayout->addWidget(image, 0, Qt::AlignHCenter);
    cardLayout->addWidget(name);
    // Comes last because it needs the card's layout and all three labels in place.
    scaleCard(card, product, name, image, _qrImage, scale);
    return {card, product, name};
}

void QRExportDialog::applyScale(double scale) {
    _scale = scale;
    scaleCard(_card, _product, _name, _image, _qrImage, scale);
    const int inner = int(std::lround(20 * scale));
    // Only the top and bottom margins follow the scale; the sides stay at 10. At 0.5 the margins
    // are 10 all round and the spacing is 5.
    _body->setContentsMargins(10, inner, 10, inner);
    _body->setSpacing(int(std::lround(10 * scale)));
    for (QPushButton* b : {_save, _share}) {
        const int icon = std::max(12, int(std::lround(22 * scale)));
        b->setIconSize(QSize(icon, icon));
        b->setStyleSheet(cardButtonSheet(scale));
    }
    // The sizes asked for are kept by every layout until told they changed.
    _card->layout()->invalidate();
    _card->updateGeometry();
    _body->invalidate();
    if (layout()) {
        layout()->invalidate();
        // Laying out at once lets fitToScreen measure the new sizes in its next round.
        layout()->activate();
    }
}

void QRExportDialog::fitToScreen() {
    const QSize room = roomOnScreen();
    // A few rounds: texts and buttons do not shrink quite in proportion to the factor.
    double scale = 1.0;
    // Starts from full size on every call, so a card reduced earlier grows back when there is room
    // again.
    applyScale(scale);
    for (int round = 0; round < 4; ++round) {
        const QSize want = sizeHint().expandedTo(minimumSizeHint());
        if (want.height() <= room.height() && want.width() <= room.width()) break;
        const double f =
            std::min(double(room.height()) / want.height(), double(room.width()) / want.width());
        // The tighter direction decides. A wanted height of 800 in a room of 600 gives f = 0.75,
        // and the scale goes from 1 to 0.735; the extra 2 percent makes up for rounding and size
        // floors. The next round measures again and multiplies further, but never below 0.2, so
        // the loop can end with a dialog that is still too big.
        scale = std::max(0.2, scale * f * 0.98);
        applyScale(scale);
    }
    // Runs after the loop, so the base class works with the final scale.
    AppDialog::fitToScreen();
}

QRExportDialog* QRExportDialog::buildDialog(QWidget* context, const QImage& qrImage,
                                            const QString& presetName, const NuxDevice& device) {
    // The dialog is parented to the whole window of context, not to the widget itself; a null
    // context gives it no parent.
    return new QRExportDialog(context ? context->window() : nullptr, qrImage, presetName, device);
}

QImage QRExportDialog::renderCard() const {
    if (_scale >= 1.0) return _card->grab().toImage();
    // A card scaled down to fit the screen is saved and shared at its full size.
    const Card full = buildCard(nullptr, 1.0);
    // This card is never shown, so it has to take its size from its layout before it is grabbed.
    full.card->adjustSize();
    const QImage image = full.card->grab().toImage();
    // It has no parent that would delete it.
    delete full.card;
    return image;
}

QString QRExportDialog::pngFileName(const QString& presetName) {
    return safeFileName(presetName, QStringLiteral("preset"), QStringLiteral(".png"));
}

void QRExportDialog::save() {
    // The dialog may be closed and destroyed during the delay. The guarded pointer is then null
    // and nothing is saved.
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
        // Rendered after the delay and on the guarded pointer, as in save.
        const QImage card = self->renderCard();
        const ImageSharer::Result result = ImageSharer::instance().share(card);
        // Full success shows no message; a partly successful share gives a warning and any other
        // outcome an error.
        if (result.outcome == ImageSharer::Result::Outcome::shared) return;
        SnackBar::show(self, result.message,
                       result.outcome == ImageSharer::Result::Outcome::partly
                           ? SnackBar::Kind::Warning
                           : SnackBar::Kind::Error);
    });
}
