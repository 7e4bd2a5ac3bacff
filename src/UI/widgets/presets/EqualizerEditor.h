#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "UI/theme/LayoutMode.h"

class Parameter;
class Processor;
class QHBoxLayout;
class QScrollArea;
class VerticalThickSlider;

// The bands of an equalizer as a row of vertical sliders, one per parameter. It applies
// nothing itself: every movement and the end of every change go to the owner, which
// stores, sends and records them.
class EqualizerEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int bandWidth = 47;
    static constexpr int scrollHeight = 200;
    static constexpr int expandGap = 30;
    static constexpr int sideMargin = 8;

    explicit EqualizerEditor(QWidget* parent = nullptr);

    std::function<void(Parameter*, double value, bool skip)> onChanged;
    std::function<void(Parameter*, double newValue, double oldValue)> onChangeEnd;

    // Shows the equalizer's bands; the same equalizer again only refreshes the values.
    void setup(Processor* eq, bool enabled, EditorLayoutMode mode);

    Processor* equalizer() const { return _eq; }
    int bandCount() const { return int(_bands.size()); }
    VerticalThickSlider* band(int i) const;
    // True when the bands scroll sideways (they do not fit the width).
    bool scrolls() const;
    static QColor bandColor(int band, int bands, bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildBands();
    void arrange();

    Processor* _eq = nullptr;
    bool _enabled = true;
    EditorLayoutMode _mode = EditorLayoutMode::expand;
    double _dragStartValue = 0;
    QScrollArea* _scroll;
    QWidget* _row;
    QHBoxLayout* _rowLayout;
    std::vector<VerticalThickSlider*> _bands;
};
