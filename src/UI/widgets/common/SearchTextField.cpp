/*
 * Sets up a line edit with a hint, icons and a wider text cursor. The cursor width comes from a
 * small proxy style, since it is a style metric and not a property of the edit.
 */
#include "UI/widgets/common/SearchTextField.h"

#include <QAction>
#include <QProxyStyle>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

namespace {

// The cursor of the field is 2 pixels wide.
class WideCursorStyle : public QProxyStyle {
public:
    // A null base makes the proxy build on the application's default style.
    WideCursorStyle() : QProxyStyle(nullptr) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth) return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

SearchTextField::SearchTextField(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("SearchTextField"));
    setPlaceholderText(QStringLiteral("Search"));
    QPalette pal = palette();
    pal.setColor(QPalette::PlaceholderText, AppColors::grey);
    setPalette(pal);
    // Clicking or tabbing in focuses it; showing it does not.
    setFocusPolicy(Qt::StrongFocus);

    auto* style = new WideCursorStyle();
    // setStyle does not take ownership, so the parent is what deletes the style with the field.
    style->setParent(this);
    setStyle(style);

    addAction(MaterialIcons::icon(MaterialIcons::search, AppColors::grey),
              QLineEdit::LeadingPosition);
    _clear = addAction(MaterialIcons::icon(MaterialIcons::close, AppColors::grey),
                       QLineEdit::TrailingPosition);
    _clear->setToolTip(QStringLiteral("Clear"));
    connect(_clear, &QAction::triggered, this, [this] {
        clear();
        // Giving up the focus after clearing brings the hint back without a blinking cursor.
        clearFocus();
    });
}
