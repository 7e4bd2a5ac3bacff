#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <functional>

// An icon button on a rounded rectangle: blue while it has an action, dark grey and
// disabled without one.
class RoundedIconButton : public QAbstractButton {
    Q_OBJECT
public:
    RoundedIconButton(const QIcon& icon, const QString& tooltip,
                      std::function<void()> onPressed = nullptr, QWidget* parent = nullptr,
                      int cornerRadius = 6);

    // An empty action disables the button.
    void setAction(std::function<void()> onPressed);
    bool hasAction() const { return static_cast<bool>(_action); }
    QColor fillColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> _action;
    int _radius;
};
