#pragma once

#include <QWidget>

class Calibration : public QWidget {
    Q_OBJECT
public:
    explicit Calibration(QWidget* parent = nullptr);
};
