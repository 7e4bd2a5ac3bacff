#pragma once

#include <QWidget>

class QVBoxLayout;

// "Advanced Settings": the latency calibration entry and the preset filter.
class AdvancedSettings : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedSettings(QWidget* parent = nullptr);
    void rebuild();

private:
    QWidget* _content = nullptr;
    QVBoxLayout* _layout;
};
