#include "UI/pages/calibration/Calibration.h"

Calibration::Calibration(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Latency Calibration"));
}
