#pragma once

#include <QWidget>
#include <optional>

// A battery icon turned on its side with the percentage written across it; shows
// nothing while it has no percentage.
class BatteryIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BatteryIndicator(QWidget* parent = nullptr);

    void setPercentage(std::optional<int> percent);
    std::optional<int> percentage() const { return _percent; }
    QString text() const;

    static constexpr int iconSize = 40;
    QSize sizeHint() const override { return {iconSize, iconSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> _percent;
};
