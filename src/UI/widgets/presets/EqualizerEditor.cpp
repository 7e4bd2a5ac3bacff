/*
 * Shows an equalizer's parameters as sliders in a row that either spreads over the width or
 * scrolls sideways. setup rebuilds the sliders only for a different equalizer, then copies names,
 * ranges and values into them and calls arrange, which also runs on each resize and does all the
 * sizing. Slider movements go straight out through onChanged and onChangeEnd, with the parameter
 * they belong to.
 */
#include "UI/widgets/presets/EqualizerEditor.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "UI/theme/AppColors.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/common/VerticalThickSlider.h"
#include "UI/widgets/presets/EditorColors.h"
#include "bluetooth/devices/effects/Processor.h"
#include "bluetooth/devices/value_formatters/ValueFormatter.h"

namespace {
const QColor kAmber(0xFF, 0xC1, 0x07);
}

EqualizerEditor::EqualizerEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EqualizerEditor"));
    // Placed by hand: the bands' height follows the height the editor is given.
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row's size is set in arrange, so the scroll area must not stretch it to its own.
    _scroll->setWidgetResizable(false);
    _row = new QWidget();
    _rowLayout = new QHBoxLayout(_row);
    _rowLayout->setContentsMargins(0, 0, 0, 0);
    _rowLayout->setSpacing(0);
    _scroll->setWidget(_row);
    // A row too wide for the editor scrolls with a drag across it, as well as by its bar.
    DragScroll::install(_scroll);
}

QColor EqualizerEditor::bandColor(int band, int bands, bool enabled) {
    // The 10-band equalizer leads with its volume band.
    const QColor c = (band == 0 && bands >= 7) ? kAmber : AppColors::blue;
    return enabled ? c : editor_colors::desaturate(c, 0.8);
}

VerticalThickSlider* EqualizerEditor::band(int i) const {
    if (i < 0 || i >= bandCount()) return nullptr;
    return _bands[size_t(i)];
}

// An exact fit counts as scrolling: 10 bands need 470 pixels, so a width of 486 scrolls and 487
// does not.
bool EqualizerEditor::scrolls() const {
    return width() - 2 * sideMargin <= bandCount() * bandWidth;
}

void EqualizerEditor::setup(Processor* eq, bool enabled, EditorLayoutMode mode) {
    // Keeping the sliders for the same equalizer lets a refresh arrive without destroying one that
    // is being dragged.
    const bool changed = eq != _eq;
    _eq = eq;
    _enabled = enabled;
    _mode = mode;
    if (changed) rebuildBands();
    const auto& params = _eq ? _eq->parameters() : std::vector<Parameter*>{};
    for (int i = 0; i < bandCount() && i < int(params.size()); ++i) {
        VerticalThickSlider* s = _bands[size_t(i)];
        Parameter* p = params[size_t(i)];
        s->setActiveColor(bandColor(i, bandCount(), enabled));
        s->setLabel(p->name());
        s->setRange(p->formatter()->min(), p->formatter()->max());
        s->setValue(p->value());
    }
    updateGeometry();
    // Called directly, because a new mode or number of bands need not change the editor's size and
    // so may bring no resizeEvent.
    arrange();
}

void EqualizerEditor::rebuildBands() {
    for (VerticalThickSlider* s : _bands) {
        // Hidden at once, since deletion waits for the event loop and the layout leaves hidden
        // widgets out of the row meanwhile.
        s->hide();
        s->deleteLater();
    }
    _bands.clear();
    if (!_eq) return;
    for (Parameter* p : _eq->parameters()) {
        auto* s = new VerticalThickSlider(_row);
        s->setObjectName(p->name());
        s->setAccessibleName(p->name());
        s->setMaximumSliderWidth(bandWidth);
        s->setSkipEmitCount(3);
        s->setLabelFormatter([](double v) { return QString::number(v, 'f', 1); });
        connect(s, &VerticalThickSlider::dragStarted, this,
                [this](double v) { _dragStartValue = v; });
        // Holds the raw parameter pointer, so the equalizer's parameters must live as long as
        // these sliders are in use.
        connect(s, &VerticalThickSlider::changed, this, [this, p](double v, bool skip) {
            if (onChanged) onChanged(p, v, skip);
        });
        connect(s, &VerticalThickSlider::dragEnded, this, [this, p](double v) {
            if (onChangeEnd) onChangeEnd(p, v, _dragStartValue);
        });
        _rowLayout->addWidget(s);
        s->show();
        _bands.push_back(s);
    }
}

void EqualizerEditor::arrange() {
    const int n = bandCount();
    // In scroll mode the height is fixed; otherwise it follows the editor, less expandGap, and
    // does not go below 120. An editor 260 high gives 230.
    const int h =
        _mode == EditorLayoutMode::scroll ? scrollHeight : std::max(120, height() - expandGap);
    const bool scrolling = scrolls();
    _scroll->setHorizontalScrollBarPolicy(scrolling ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
    const int scrollBar = scrolling ? _scroll->horizontalScrollBar()->sizeHint().height() : 0;
    // The scroll bar's height comes out of the sliders', so both together still take h unless the
    // 120 minimum applies.
    const int sliderHeight = std::max(120, h - scrollBar);
    for (VerticalThickSlider* s : _bands) s->setFixedSize(bandWidth, sliderHeight);
    const int rowWidth = scrolling ? n * bandWidth : width() - 2 * sideMargin;
    // Fitting bands are spaced evenly: the same space before, between and after them.
    const int free = scrolling || n < 1 ? 0 : std::max(0, rowWidth - n * bandWidth);
    // Whole pixels left over by the division go to the two outer margins. With width 499 and 6
    // bands, free is 483 - 282 = 201, gap 28 and rest 5, so the margins are 30 and 31.
    const int gap = free / (n + 1);
    const int rest = free - gap * (n + 1);
    _rowLayout->setSpacing(gap);
    _rowLayout->setContentsMargins(gap + rest / 2, 0, gap + rest - rest / 2, 0);
    _row->resize(rowWidth, sliderHeight);
    _scroll->setGeometry(sideMargin, 0, width() - 2 * sideMargin, sliderHeight + scrollBar);
}

void EqualizerEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

QSize EqualizerEditor::sizeHint() const {
    const int h = _mode == EditorLayoutMode::scroll ? scrollHeight : 260;
    return {bandCount() * bandWidth, h + expandGap};
}

QSize EqualizerEditor::minimumSizeHint() const {
    // The 150 is the smallest slider height of 120 plus expandGap. The zero width below lets the
    // editor become narrower than its bands, which then scroll.
    const int h = _mode == EditorLayoutMode::scroll ? scrollHeight + expandGap : 150;
    return {0, h};
}
