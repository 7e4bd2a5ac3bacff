/*
 * Draws the current style as an outlined line and opens the style sheet on a click. The owner
 * supplies the state through setup() and the two callbacks; a choice in the sheet does not alter
 * this widget, which shows it once setup() is called again.
 */
#include "UI/pages/drums/DrumStyleScrollPicker.h"

#include <QPainter>

#include "UI/pages/drums/DrumStyleBottomSheet.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"
#include "UI/widgets/common/ModalBottomSheet.h"

DrumStyleScrollPicker::DrumStyleScrollPicker(QWidget* parent) : QAbstractButton(parent) {
    setAccessibleName(QStringLiteral("Drum style"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &DrumStyleScrollPicker::openSheet);
}

void DrumStyleScrollPicker::setup(int selectedStyle, NuxDevice* device, const DrumStyles& styles,
                                  bool compact) {
    _selected = selectedStyle;
    _device = device;
    _styles = styles;
    _compact = compact;
    // The tooltip holds the whole text, which paintEvent() may cut short.
    setToolTip(styleText());
    // The height hint depends on compact, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString DrumStyleScrollPicker::styleText(const DrumStyles& styles, int selectedStyle) {
    // value() returns an empty string for a number outside the list instead of failing.
    if (!styles.isCategorised()) return styles.names.value(selectedStyle);
    for (const auto& [category, list] : styles.categories)
        for (const auto& [name, index] : list)
            if (index == selectedStyle) return category + QStringLiteral(" - ") + name;
    return QString();
}

QSize DrumStyleScrollPicker::sizeHint() const {
    return QSize(200, _compact ? 44 : 56);
}

void DrumStyleScrollPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Outline, text and arrow alike: a white arrow on a greyed line still looked alive.
    const QColor ink = isEnabled() ? AppColors::white : AppColors::grey;
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    // The half pixels centre the 1 pixel pen on whole pixels; 4 more stay free above and below.
    const QRectF box = QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5);
    p.drawRoundedRect(box, 5, 5);
    QFont f = font();
    f.setPixelSize(20);
    p.setFont(f);
    // The arrow begins 32 before the right edge, so 36 leaves a gap of 4 after the text.
    const QRectF text = box.adjusted(12, 0, -36, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(styleText(), Qt::ElideRight, int(text.width())));
    MaterialIcons::paint(p, QRectF(box.right() - 32, box.center().y() - 12, 24, 24),
                         MaterialIcons::chevronRight, ink);
}

void DrumStyleScrollPicker::openSheet() {
    // The sheet's callback takes copies and not this, so it does not depend on the picker, which
    // the editor may replace while the sheet is open.
    NuxDevice* device = _device;
    auto onChanged = _onChangedFinal;
    auto* sheet = new DrumStyleBottomSheet(_styles, _selected, [onChanged, device](int index) {
        if (onChanged) onChanged(index, device);
    });
    ModalBottomSheet* modal = ModalBottomSheet::show(this, sheet);
    if (!modal) {
        // Created without a parent and not taken over, so it has to be deleted here.
        delete sheet;
        return;
    }
    auto closed = _onSheetClosed;
    // The modal is also the context object, so the connection lasts as long as the modal and not
    // the picker.
    connect(modal, &ModalBottomSheet::closed, modal, [closed] {
        if (closed) closed();
    });
}
