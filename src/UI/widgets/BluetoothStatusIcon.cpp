/*
 * Reduces the Bluetooth setup status to one of four pictures and shows it as the only page of the
 * stack. showStatus() asks shownFor() for the picture and replaces the label and the accessible
 * name when that picture differs from the one on show. Going from deviceSearching to deviceFound,
 * for example, leaves the label untouched.
 */
#include "UI/widgets/BluetoothStatusIcon.h"

#include <QLabel>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

namespace {

QLabel* iconLabel(char32_t glyph, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(MaterialIcons::icon(glyph, color)
                     .pixmap(BluetoothStatusIcon::iconSize, BluetoothStatusIcon::iconSize));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

BluetoothStatusIcon::BluetoothStatusIcon(QWidget* parent) : QStackedWidget(parent) {
    setFixedSize(40, 40);
    showStatus(MidiSetupStatus::unknown);
}

BluetoothStatusIcon::Shown BluetoothStatusIcon::shownFor(MidiSetupStatus status) {
    switch (status) {
        case MidiSetupStatus::bluetoothOff:
        case MidiSetupStatus::unknown:
            return Shown::disabled;
        case MidiSetupStatus::deviceIdle:
        case MidiSetupStatus::deviceConnecting:
        case MidiSetupStatus::deviceDisconnected:
            return Shown::idle;
        case MidiSetupStatus::deviceSearching:
        case MidiSetupStatus::deviceFound:
            return Shown::searching;
        case MidiSetupStatus::deviceConnected:
            return Shown::connected;
    }
    // Reached only by a value that is none of the enumerators above.
    return Shown::disabled;
}

void BluetoothStatusIcon::showStatus(MidiSetupStatus status) {
    const Shown next = shownFor(status);
    // The count lets the constructor's call through: _shown starts as disabled and unknown maps to
    // disabled too, so comparing alone would leave the stack without a page.
    if (count() > 0 && next == _shown) return;
    _shown = next;
    // removeWidget() only takes the page out of the stack, so the label has to be deleted as well.
    while (count() > 0) {
        QWidget* w = widget(0);
        removeWidget(w);
        delete w;
    }
    QWidget* icon = nullptr;
    switch (next) {
        case Shown::disabled:
            icon = iconLabel(MaterialIcons::bluetoothDisabled, AppColors::grey, this);
            setAccessibleName(QStringLiteral("Bluetooth off"));
            break;
        case Shown::idle:
            icon = iconLabel(MaterialIcons::bluetooth, AppColors::grey, this);
            setAccessibleName(QStringLiteral("Bluetooth on"));
            break;
        case Shown::searching:
            icon = iconLabel(MaterialIcons::bluetoothSearching, AppColors::white, this);
            setAccessibleName(QStringLiteral("Searching"));
            break;
        case Shown::connected:
            icon = iconLabel(MaterialIcons::bluetoothConnected, AppColors::white, this);
            setAccessibleName(QStringLiteral("Connected"));
            break;
    }
    addWidget(icon);
    setCurrentWidget(icon);
}
