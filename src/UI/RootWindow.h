#pragma once

#include <QMainWindow>

// The program's one window, titled "Tonewell". It hosts the main screen.
class RootWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RootWindow(QWidget* parent = nullptr);

    // The line printed once the window is first on screen (start-up measurements wait
    // for it).
    static const char* shownLine();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool _shownOnce = false;
};
