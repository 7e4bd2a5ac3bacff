#pragma once

#include <QAbstractButton>
#include <functional>

#include "bluetooth/devices/DrumStyles.h"

class NuxDevice;

// The line that shows the current drum style and opens "Select Style".
class DrumStyleScrollPicker : public QAbstractButton {
    Q_OBJECT
public:
    DrumStyleScrollPicker(QWidget* parent = nullptr);

    void setup(int selectedStyle, NuxDevice* device, const DrumStyles& styles, bool compact);
    void setOnChangedFinal(std::function<void(int, NuxDevice*)> f) {
        _onChangedFinal = std::move(f);
    }
    void setOnSheetClosed(std::function<void()> f) { _onSheetClosed = std::move(f); }

    // "Category - Style" for categorised styles; empty when no style has the number.
    static QString styleText(const DrumStyles& styles, int selectedStyle);
    QString styleText() const { return styleText(_styles, _selected); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openSheet();

    int _selected = 0;
    NuxDevice* _device = nullptr;
    DrumStyles _styles;
    bool _compact = false;
    std::function<void(int, NuxDevice*)> _onChangedFinal;
    std::function<void()> _onSheetClosed;
};
