/*
 * Builds the common frame of the settings pages: a link notice on top and, below it, a scroll area
 * whose content widget holds one vertical column. Derived pages append rows to that column through
 * the helpers, so the order of the calls is the order on screen. Each change signal of the device
 * control runs the virtual refresh(), which lets a page reload its rows; the constructor does not
 * run it, so a page has to fill in its first values itself.
 */
#include "UI/pages/settings/devices/SettingsPage.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "UI/pages/settings/devices/RoutePicture.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/DragScroll.h"
#include "UI/widgets/common/ModeControl.h"
#include "UI/widgets/common/ThickSlider.h"
#include "bluetooth/NuxDeviceControl.h"

SettingsPage::SettingsPage(const QString& title, QWidget* parent) : QWidget(parent) {
    setWindowTitle(title);
    setObjectName(title);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DragScroll::install(scroll);
    // Not a stop of its own: Tab goes to the controls it holds, and scrolls to them.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Made without a parent because setWidget() below takes ownership. The layout is set before
    // that call, as QScrollArea needs it to show the content properly.
    _content = new QWidget();
    _column = new QVBoxLayout(_content);
    _column->setContentsMargins(16, 12, 16, 16);
    _column->setSpacing(8);
    scroll->setWidget(_content);
    // Every row here is the amplifier's own: without it a change would reach nothing, so
    // the rows are greyed and the notice says why.
    auto* notice = new AmpLinkNotice(
        QStringLiteral("The amplifier is not connected: these settings cannot be changed until "
                       "it is."),
        AmpLinkNotice::Shown::whileDisconnected, this);
    // The whole content widget is guarded rather than single rows, so rows a derived page adds
    // later are inside it. The notice itself sits outside the scroll area and stays in view while
    // the rows scroll.
    notice->guard(_content);
    outer->addWidget(notice);
    outer->addWidget(scroll);
    connect(&NuxDeviceControl::instance(), &NuxDeviceControl::changed, this, [this] { refresh(); });
}

QLabel* SettingsPage::addHeading(const QString& text, int pixelSize) {
    auto* label = new QLabel(text, _content);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    _column->addWidget(label);
    return label;
}

// Only builds the control: unlike the other helpers it does not add it to the column, so the
// caller must place it. Names and codes are filled in one loop and so match by index.
ModeControl* SettingsPage::makeRouteControl(const QList<RouteModel>& routes) {
    auto* control = new ModeControl(content());
    QStringList names;
    QList<int> codes;
    for (const RouteModel& r : routes) {
        names << r.name;
        codes << r.routeCode;
    }
    control->setOptions(QString(), names, codes);
    control->setColor(AppColors::blue);
    for (int i = 0; i < names.size(); ++i) {
        QFont f = control->button(i)->font();
        f.setPixelSize(20);
        control->button(i)->setFont(f);
    }
    return control;
}

// The label also serves as object name, so two sliders with the same label on a page cannot be
// told apart by name.
ThickSlider* SettingsPage::addLevelSlider(const QString& label) {
    auto* slider = new ThickSlider(_content);
    slider->setObjectName(label);
    slider->setLabel(label);
    slider->setRange(0, 100);
    slider->setActiveColor(AppColors::blue);
    slider->setSkipEmitCount(3);
    slider->setHandleVerticalDrag(true);
    _column->addWidget(slider);
    return slider;
}

void SettingsPage::showUnavailable(const QString& text) {
    auto* label = new QLabel(text, _content);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    _column->addWidget(label);
    // The stretch takes the spare height and keeps the text at the top of the page.
    _column->addStretch(1);
}
