#pragma once

#include <QImage>
#include <QString>

#include "UI/popups/AppDialog.h"
#include "utilities/SafeFileName.h"

class NuxDevice;
class QLabel;
class QPushButton;
class QWidget;

// The QR card of a preset: a white card with the model's product name, the QR image and
// the preset name, which "Save" writes as a PNG through the save dialog and "Share"
// hands to the desktop.
class QRExportDialog : public AppDialog {
    Q_OBJECT
public:
    // Waited between a request and the rendering of the card, so a button's pressed
    // look is gone from the screen first.
    static constexpr qint64 renderDelayMs = 20;

    QRExportDialog(QWidget* parent, const QImage& qrImage, const QString& presetName,
                   const NuxDevice& device);

    // Builds the card dialog; the caller shows it with present().
    static QRExportDialog* buildDialog(QWidget* context, const QImage& qrImage,
                                       const QString& presetName, const NuxDevice& device);

    QWidget* card() const { return _card; }
    QLabel* productLabel() const { return _product; }
    QLabel* nameLabel() const { return _name; }
    QPushButton* backButton() const { return _back; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* shareButton() const { return _share; }

    // The card alone as an image, at the screen's pixel density.
    QImage renderCard() const;
    // The preset name made safe as a file name (safeFileName), with ".png" added;
    // "preset" stands in for nothing left.
    static QString pngFileName(const QString& presetName);

    void save();
    void share();

    // Scales the card and its buttons down as a whole when they do not fit the screen.
    void fitToScreen() override;
    // 1 while everything fits; less once scaled down.
    double scale() const { return _scale; }

private:
    struct Card {
        QWidget* card;
        QLabel* product;
        QLabel* name;
    };
    Card buildCard(QWidget* parent, double scale) const;
    void applyScale(double scale);

    QString _presetName;
    QString _productName;
    QImage _qrImage;
    double _scale = 1.0;
    QLayout* _body = nullptr;
    QLabel* _image = nullptr;
    QWidget* _card;
    QLabel* _product;
    QLabel* _name;
    QPushButton* _back;
    QPushButton* _save;
    QPushButton* _share;
};
