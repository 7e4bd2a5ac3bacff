#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "bluetooth/devices/presets/PresetQRError.h"
#include "utilities/Json.h"

class QRExportDialog;
class QWidget;

// Presets in and out as QR codes: what the Editor's QR menu and the preset menu's
// "Share as QR Code" start. Each operation takes a widget of the window it works in
// (for its dialogs and snack bars).
class QRExchange {
public:
    // Connects the screens that offer QR actions to this exchange: the preset menu's
    // "Share as QR Code". Run once at start.
    static void install();

    // The entries of the Editor's QR menu, by the number the menu reports.
    enum ChannelAction { scanQRAction = 1, importQRImageAction = 2, shareQRAction = 3 };
    // Runs the chosen entry of the Editor's QR menu; other numbers do nothing.
    static void channelQrAction(int action, QWidget* context);

    // The result texts of an import, by PresetQRError.
    static QString resultText(PresetQRError result);
    // What "Scan QR" says without a camera, before it offers the image import.
    static QString noCameraText();

    // "Scan QR": reads a code with the camera into the current channel. A cancelled or
    // empty scan, or no camera, does nothing. done runs after an import (the channel
    // selector rebuilds).
    static void scanQR(QWidget* context, std::function<void()> done = {});
    // "Import QR Image": reads the code of a chosen picture into the current channel.
    // Cancelling the file dialog does nothing; a picture without a QR code shows
    // "No QR code found in the image!" in red.
    static void importQRImage(QWidget* context, std::function<void()> done = {});
    // Applies a QR text to the current channel: the channel's undo history is cleared
    // whatever the result, the device control's listeners redraw, and the result shows
    // in a snack bar (green on success).
    static PresetQRError setupFromQRData(QWidget* context, const QString& text);

    // "Share QR": the card of the current channel, asking for a name first when no
    // stored preset is loaded.
    static void shareChannelQR(QWidget* context);
    // Shows the card of a QR image of the current channel under a name.
    static QRExportDialog* showQRExport(QWidget* context, const QImage& image, const QString& name);
    // "Share as QR Code": the card of a stored preset, made with the preset's own model
    // and firmware generation (the model returns to its own before the card shows).
    // Returns the card, or null when the preset gives none.
    static QRExportDialog* exportQR(const Json& preset, QWidget* context);

    static constexpr int qrImageSide = 300;
};
