#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

// A box with a fill, a one-pixel border, or both, and rounded corners: painted by the
// widget itself, so the controls inside it are polished by the plain style and not by a
// style sheet of their own (a sheet on a box makes every control in it match its rules).
class RoundedFrame : public QWidget {
public:
    struct Look {
        std::optional<QColor> fill;
        std::optional<QColor> border;
        qreal radius = 0;
    };
    explicit RoundedFrame(Look look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look _look;
};
