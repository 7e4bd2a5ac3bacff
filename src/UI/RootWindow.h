#pragma once

#include <QMainWindow>

// The program's one window, titled "Tonewell". It hosts the main screen.
class RootWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RootWindow(QWidget* parent = nullptr);
};
