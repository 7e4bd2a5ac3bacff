/*
 * Moves presets in and out of the program as QR codes. Imports from the camera or from a picture
 * both end in setupFromQRData, which applies the text to the current channel and reports the
 * result. Exports turn a channel or a stored preset into text, then into an image, then into a
 * dialog. install connects these operations to the preset menu and the channel selector, so it
 * must run before either can reach them. Callbacks that run later hold their widget in a QPointer,
 * which turns null if the widget is deleted meanwhile.
 */
#include "UI/pages/qr/QRExchange.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <optional>

#include "UI/pages/presetEditor/ChannelSelector.h"
#include "UI/pages/presets/PresetListMethods.h"
#include "UI/pages/qr/QrScanner.h"
#include "UI/popups/AlertDialogs.h"
#include "UI/popups/QRExportDialog.h"
#include "UI/widgets/common/SnackBar.h"
#include "bluetooth/NuxDeviceControl.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/ChangeStack.h"
#include "file_picker/FilePicker.h"
#include "file_picker/FilePickerPlatform.h"
#include "platform/QrImage.h"
#include "utilities/DebugPrint.h"

namespace {

// Pictures larger than this on either side are refused before they are decoded.
constexpr int maxImageSide = 8000;

// Gives no image for a file that is cut short, too large or not decodable; the caller treats these
// alike.
std::optional<QImage> readImage(const QByteArray& bytes) {
    // The open dialog stops at its limit: such a file is cut short.
    if (bytes.size() >= FilePickerPlatform::kMaxReadBytes) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the picture's header, before memory for the pixels is taken. A side of
    // 8000 passes and 8001 is refused. A format that does not report its size gives an invalid one
    // and goes on to the decoder.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxImageSide || size.height() > maxImageSide))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

// A share that makes no code says why instead of doing nothing.
void tellNoCode(QWidget* context) {
    // An empty reason means that codes can be made here, which leaves the length of the text as
    // the cause.
    const QString why = QrImage::unavailableReason();
    SnackBar::show(context,
                   QStringLiteral("No QR code can be made: %1.")
                       .arg(why.isEmpty() ? QStringLiteral("the preset does not fit in one") : why),
                   SnackBar::Kind::Error);
}

}  // namespace

void QRExchange::install() {
    PresetListMethods::setExportQRHandler(
        [](const Json& preset, QWidget* context) { exportQR(preset, context); });
    // The device handed in is not used: the operations below ask NuxDeviceControl for the current
    // one.
    ChannelSelector::setQrActionHandler(
        [](ChannelSelector::QrAction action, NuxDevice&, QWidget* context) {
            // The two enumerations are matched by number alone, so the values of
            // ChannelSelector::QrAction must stay equal to those of ChannelAction.
            channelQrAction(int(action), context);
        });
}

void QRExchange::channelQrAction(int action, QWidget* context) {
    switch (action) {
        case scanQRAction:
            scanQR(context);
            break;
        case importQRImageAction:
            importQRImage(context);
            break;
        case shareQRAction:
            shareChannelQR(context);
            break;
        default:
            break;
    }
}

QString QRExchange::noCameraText() {
    return QStringLiteral("No camera found! Choose a picture of the QR code instead.");
}

QString QRExchange::resultText(PresetQRError result) {
    switch (result) {
        case PresetQRError::Ok:
            return QStringLiteral("Imported Successfully");
        case PresetQRError::UnsupportedFormat:
            return QStringLiteral("Error! Unsupported Format!");
        case PresetQRError::WrongDevice:
            return QStringLiteral("Error! This preset is for different amp model!");
        case PresetQRError::WrongFWVersion:
            return QStringLiteral("Error! This preset is for different firmware version!");
    }
    // Reached only by a number outside the enumeration. Without a default case, compilers can warn
    // when a new result lacks its text.
    return QStringLiteral("Error! Unsupported Format!");
}

PresetQRError QRExchange::setupFromQRData(QWidget* context, const QString& text) {
    NuxDeviceControl& control = NuxDeviceControl::instance();
    // The model reads the whole text (scheme, payload, header and length) before it
    // touches the channel, so a text it refuses leaves the channel as it was.
    PresetQRError result = PresetQRError::UnsupportedFormat;
    // An exception from the model is reported to the user as an unsupported format, and its own
    // text goes only to the debug output. The steps after it run in either case.
    try {
        result = control.device().setupFromQRData(text);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("QR import failed: ") + QString::fromUtf8(e.what()));
        result = PresetQRError::UnsupportedFormat;
    }
    // Cleared before the listeners are told, so that they redraw with the history already empty.
    control.changes().clear();
    // The editor redraws the channel and its undo buttons.
    control.forceNotifyListeners();
    SnackBar::show(context, resultText(result),
                   result == PresetQRError::Ok ? SnackBar::Kind::Success : SnackBar::Kind::Error);
    return result;
}

void QRExchange::scanQR(QWidget* context, std::function<void()> done) {
    // Linux asks no permission for a camera; one the user's system refuses shows up as
    // a scan without a camera.
    QPointer<QWidget> where(context);
    // One of the two callbacks takes over from here. Without a camera the picture import gets the
    // same done, so the caller need not know which way the code came in.
    QrScanner::instance().scan(
        context,
        [where, done](const std::optional<QString>& text) {
            // No text (a cancelled scan) and an empty text both end here, without a message and
            // without done.
            if (!text || text->isEmpty()) return;
            setupFromQRData(where, *text);
            // Runs whatever setupFromQRData returned, so done must not take it as a sign of
            // success.
            if (done) done();
        },
        [where, done] {
            // A code can still come in as a picture of it.
            SnackBar::show(where, noCameraText(), SnackBar::Kind::Error);
            importQRImage(where, done);
        });
}

void QRExchange::importQRImage(QWidget* context, std::function<void()> done) {
    QPointer<QWidget> where(context);
    FilePicker picker;
    picker.readImageFile([where, done](const Result<std::optional<QByteArray>>& read) {
        // A failed read is told to the user, unlike a cancelled dialog, which ends silently below.
        if (!read.ok()) {
            debugPrint(QStringLiteral("QR image import: ") + read.error);
            SnackBar::show(where,
                           QStringLiteral("The picture could not be read: %1.").arg(read.error),
                           SnackBar::Kind::Error);
            return;
        }
        // An ok result can still hold no bytes, so both levels are checked before the double
        // dereference below.
        if (!read.value || !*read.value) return;  // cancelled
        const std::optional<QImage> image = readImage(**read.value);
        // A picture refused by readImage skips the decoder and gets the same message as one
        // without a code.
        const std::optional<QString> text = image ? QrImage::decode(*image) : std::nullopt;
        if (!text || text->isEmpty()) {
            // Without the module no picture has a code to find.
            const QString why = QrImage::unavailableReason();
            SnackBar::show(where,
                           why.isEmpty() ? QStringLiteral("No QR code found in the image!")
                                         : QStringLiteral("No QR code can be read: %1.").arg(why),
                           SnackBar::Kind::Error);
            return;
        }
        setupFromQRData(where, *text);
        if (done) done();
    });
}

void QRExchange::shareChannelQR(QWidget* context) {
    NuxDeviceControl& control = NuxDeviceControl::instance();
    NuxDevice& device = control.device();
    const QString text = device.channelToQR(device.selectedChannel());
    const QImage image = QrImage::encode(text, qrImageSide);
    // A channel that gives no text ends silently; the null image below is then left to mean that a
    // text existed but no code came of it.
    if (text.isEmpty()) return;
    if (image.isNull()) {
        tellNoCode(context);
        return;
    }
    const QString name = control.presetName();
    if (!name.isEmpty()) {
        showQRExport(context, image, name);
        return;
    }
    // The callback keeps its own copy of the image, so the card shows the channel as it was when
    // sharing began, even if the sound is edited while the name is being typed.
    QPointer<QWidget> where(context);
    AlertDialogs::showInputDialog(
        context, QStringLiteral("It will be displayed below the QR code."),
        [where, image](const QString& entered) { showQRExport(where, image, entered); },
        QStringLiteral("Enter preset name"), QString());
}

// Takes the current device for the card, so it suits images of the current channel; exportQR
// passes the preset's own model instead.
QRExportDialog* QRExchange::showQRExport(QWidget* context, const QImage& image,
                                         const QString& name) {
    QRExportDialog* dialog =
        QRExportDialog::buildDialog(context, image, name, NuxDeviceControl::instance().device());
    dialog->present();
    return dialog;
}

// A preset that is not an object, has no textual product_id, names an unknown model or cannot be
// turned into text gives null without a message. Only a text that makes no image is explained to
// the user.
QRExportDialog* QRExchange::exportQR(const Json& preset, QWidget* context) {
    if (!preset.is_object()) return nullptr;
    const auto productId = preset.find("product_id");
    if (productId == preset.end() || !productId->is_string()) return nullptr;
    // The model is found by the preset's product_id, so a preset can be shared while another model
    // is the current one.
    NuxDevice* model = NuxDeviceControl::instance().getDeviceFromPresetClass(
        QString::fromStdString(productId->get<std::string>()));
    if (!model) return nullptr;
    // Made from a scratch preset in the map's own firmware generation: showing a card
    // changes none of the model's channels.
    const std::optional<QString> text = model->jsonToQR(preset);
    if (!text) return nullptr;
    const QImage image = QrImage::encode(*text, qrImageSide);
    if (image.isNull()) {
        tellNoCode(context);
        return nullptr;
    }
    const auto nameField = preset.find("name");
    // A missing name, or one that is not a string, becomes an empty name and does not stop the
    // card. The type is checked first because get would throw on another type.
    const QString name = nameField != preset.end() && nameField->is_string()
                             ? QString::fromStdString(nameField->get<std::string>())
                             : QString();
    QRExportDialog* dialog = QRExportDialog::buildDialog(context, image, name, *model);
    dialog->present();
    return dialog;
}
