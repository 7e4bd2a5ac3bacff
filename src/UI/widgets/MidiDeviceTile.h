#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class MidiController;
class QLabel;
class QToolButton;

// One row of the controller list: the controller's name, a settings button while it is
// connected (always for the keyboard) and its kind's icon, blue while connected and grey
// while not. A tap on the row and the settings button call their callbacks.
class MidiControllerTile : public QWidget {
    Q_OBJECT
public:
    MidiControllerTile(std::shared_ptr<MidiController> controller, std::function<void()> onTap,
                       std::function<void()> onSettings, QWidget* parent = nullptr);

    const std::shared_ptr<MidiController>& controller() const { return _controller; }
    QToolButton* settingsButton() const { return _settings; }
    // The icon's colour: blue while connected.
    QColor iconColor() const;
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::shared_ptr<MidiController> _controller;
    std::function<void()> _onTap;
    QToolButton* _settings;
    QLabel* _icon;
    bool _hover = false;
};
