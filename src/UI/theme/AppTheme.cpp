#include "UI/theme/AppTheme.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QVariant>
#include <utility>

#include "UI/theme/AppColors.h"
#include "UI/theme/MaterialIcons.h"

// The resources live in the static UI library; nothing references them by symbol,
// so the linker would drop them without this explicit initialisation.
static void initTonewellUiResources() {
    Q_INIT_RESOURCE(tonewell_ui);
}

namespace {

QString hex(const QColor& c) {
    return c.name(QColor::HexRgb);
}

QPalette darkPalette() {
    using namespace AppColors;
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, pageBackground);
        p.setColor(g, QPalette::WindowText, white);
        p.setColor(g, QPalette::Base, grey850);
        p.setColor(g, QPalette::AlternateBase, grey800);
        p.setColor(g, QPalette::Text, white);
        p.setColor(g, QPalette::Button, grey800);
        p.setColor(g, QPalette::ButtonText, white);
        p.setColor(g, QPalette::BrightText, white);
        p.setColor(g, QPalette::Highlight, blue);
        p.setColor(g, QPalette::HighlightedText, white);
        p.setColor(g, QPalette::ToolTipBase, grey700);
        p.setColor(g, QPalette::ToolTipText, white);
        p.setColor(g, QPalette::PlaceholderText, grey);
        p.setColor(g, QPalette::Link, lightBlue);
        p.setColor(g, QPalette::LinkVisited, lightBlue);
        p.setColor(g, QPalette::Light, grey700);
        p.setColor(g, QPalette::Midlight, grey800);
        p.setColor(g, QPalette::Mid, grey850);
        p.setColor(g, QPalette::Dark, grey900);
        p.setColor(g, QPalette::Shadow, black);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, pageBackground);
    p.setColor(QPalette::Disabled, QPalette::Base, grey850);
    p.setColor(QPalette::Disabled, QPalette::Button, grey800);
    p.setColor(QPalette::Disabled, QPalette::Highlight, grey700);
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                  QPalette::HighlightedText, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, r, disabled);
    return p;
}

// Apart, so a scroll area on the first frame can carry them itself (styleScrollBars).
QString scrollBarRules() {
    QString s = QStringLiteral(R"(
QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }
QScrollBar::handle:vertical { background: @grey700; border-radius: 4px; min-height: 24px; }
QScrollBar::handle:horizontal { background: @grey700; border-radius: 4px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)");
    return s.replace(QLatin1String("@grey700"), hex(AppColors::grey700));
}

QString styleSheet() {
    using namespace AppColors;
    QString s = QStringLiteral(R"(
QDialog { background: @dialog; }
QDialog QLabel { color: @white; }
QToolTip { background: @grey700; color: @white; border: none; padding: 4px 6px; }
QMenu { background: @menu; color: @white; padding: 6px 0; }
QMenu::item { padding: 8px 24px 8px 16px; }
QMenu::item:selected { background: @grey600; }
QMenu::separator { height: 1px; background: @grey; margin: 4px 15px; }
QLineEdit {
    background: transparent; color: @white; border: none;
    border-bottom: 1px solid @grey600; padding: 6px 0 5px 0;
    selection-background-color: @blue; selection-color: @white;
}
QLineEdit:focus { border-bottom: 1px solid @white; }
QLineEdit:disabled { color: @disabled; border-bottom: 1px dotted @grey600; }
QPushButton[buttonStyle="text"] {
    background: transparent; color: @grey300; border: none; border-radius: 4px;
    padding: 8px 14px; font-weight: 600;
}
QPushButton[buttonStyle="text"]:hover { background: rgba(255, 255, 255, 20); }
QPushButton[buttonStyle="text"]:pressed { background: rgba(255, 255, 255, 40); }
QPushButton[buttonStyle="text"]:focus { background: rgba(255, 255, 255, 26); }
QPushButton[buttonStyle="text"]:disabled { color: @disabled; }
QPushButton[buttonStyle="raised"] {
    background: @blue; color: @white; border: none; border-radius: 4px;
    padding: 8px 16px; font-weight: 600;
}
QPushButton[buttonStyle="raised"]:hover { background: #42A5F5; }
QPushButton[buttonStyle="raised"]:pressed { background: #1E88E5; }
QPushButton[buttonStyle="raised"]:disabled { background: @disabled; color: @grey; }
QPushButton[buttonStyle="toggle"] {
    background: transparent; color: @grey600; border: 2px solid @grey800;
    border-radius: 12px; padding: 6px 12px;
}
QPushButton[buttonStyle="toggle"]:checked { color: @white; }
QCheckBox { spacing: 10px; }
QCheckBox::indicator { width: 18px; height: 18px; }
QCheckBox::indicator:unchecked { image: url(:/tonewell/icons/checkbox_unchecked.svg); }
QCheckBox::indicator:checked { image: url(:/tonewell/icons/checkbox_checked.svg); }
QRadioButton { spacing: 12px; }
QRadioButton::indicator { width: 20px; height: 20px; }
QRadioButton::indicator:unchecked { image: url(:/tonewell/icons/radio_unchecked.svg); }
QRadioButton::indicator:checked { image: url(:/tonewell/icons/radio_checked.svg); }
)") + scrollBarRules();
    const std::pair<const char*, QColor> vars[] = {
        {"@dialog", dialogBackground},
        {"@menu", popupMenuBackground},
        {"@disabled", disabled},
        {"@grey300", grey300},
        {"@grey600", grey600},
        {"@grey700", grey700},
        {"@grey800", grey800},
        {"@white", white},
        {"@blue", blue},
        {"@grey", grey},
    };
    for (const auto& [name, color] : vars) s.replace(QLatin1String(name), hex(color));
    return s;
}

// DejaVu Sans is the one face installed everywhere we run, headless machines too.
const QString& textFamily() {
    static const QString family = QStringLiteral("DejaVu Sans");
    return family;
}

// Asks the font database, so only once the font configuration is read.
bool textFamilyInstalled() {
    return QFontDatabase::families().contains(textFamily());
}

// The application's font before the theme set its own.
QFont& systemFont() {
    static QFont font = QApplication::font();
    return font;
}

// With the system's family where ours is not installed.
QFont textFont(bool installed) {
    QFont f = systemFont();
    if (installed) f.setFamily(textFamily());
    f.setPixelSize(14);
    return f;
}

}  // namespace

void AppTheme::initResources() {
    static const bool done = (initTonewellUiResources(), true);
    Q_UNUSED(done);
}

void AppTheme::setButtonStyle(QAbstractButton* button, ButtonStyle style) {
    static const char* const names[] = {"text", "raised", "toggle"};
    button->setProperty("buttonStyle", QString::fromLatin1(names[static_cast<int>(style)]));
    // Property selectors are matched at polish time.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

AppTheme getTheme() {
    return AppTheme{darkPalette(), styleSheet(), textFont(textFamilyInstalled())};
}

namespace {

QString& heldStyleSheet() {
    static QString sheet;
    return sheet;
}

}  // namespace

void AppTheme::apply(QApplication& app, StyleSheet sheet) {
    applyBeforeFonts(app, sheet);
    settleFonts(app);
}

void AppTheme::applyBeforeFonts(QApplication& app, StyleSheet sheet) {
    initResources();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    (void)systemFont();  // taken before the theme's font replaces it
    app.setPalette(darkPalette());
    // Looked up in settleFonts(): asking the font database now would wait for the font
    // configuration.
    app.setFont(textFont(true));
    const QString rules = ::styleSheet();
    if (sheet == StyleSheet::held) {
        heldStyleSheet() = rules;
        return;
    }
    heldStyleSheet().clear();
    app.setStyleSheet(rules);
}

std::vector<FontConfigWarmUp::Face> AppTheme::firstFrameFaces() {
    const std::string text = textFamily().toStdString();
    // The text font, the icon font (made at 24 px from its file's bytes), the app bar's
    // title, the labels, the channel numbers, the effect slots' names.
    return {{text, 14, false, true}, {"Material Icons", 24, false, false},
            {text, 20, false, true}, {text, 12, false, true},
            {text, 16, true, true},  {text, 10, false, true}};
}

void AppTheme::settleFonts(QApplication& app) {
    MaterialIcons::available();  // finds or loads the icon font once, before the first frame
    // Only where our family is missing does the application's font change again.
    if (!textFamilyInstalled()) app.setFont(textFont(false));
}

bool AppTheme::styleSheetHeld() {
    return !heldStyleSheet().isEmpty();
}

void AppTheme::applyHeldStyleSheet() {
    if (!styleSheetHeld()) return;
    const QString sheet = std::exchange(heldStyleSheet(), QString());
    qApp->setStyleSheet(sheet);
}

void AppTheme::styleScrollBars(QAbstractScrollArea* area) {
    static const QString rules = scrollBarRules();
    // Setting a sheet polishes the bar again, even the same sheet.
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        if (bar->styleSheet() != rules) bar->setStyleSheet(rules);
}

// The kinds of control styleSheet() has rules for, the dialogs and menus included.
bool AppTheme::styledBySheet(const QWidget& w) {
    if (qobject_cast<const QPushButton*>(&w)) return w.property("buttonStyle").isValid();
    // Bars given the look themselves (styleScrollBars) do not wait for it. A scroll area
    // whose bar may show counts already: the bar is shown only once the area is laid out.
    if (qobject_cast<const QScrollBar*>(&w)) return w.styleSheet().isEmpty();
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(&w)) {
        const auto mayShow = [](Qt::ScrollBarPolicy p, const QScrollBar* bar) {
            return p != Qt::ScrollBarAlwaysOff && bar->styleSheet().isEmpty();
        };
        return mayShow(area->verticalScrollBarPolicy(), area->verticalScrollBar()) ||
               mayShow(area->horizontalScrollBarPolicy(), area->horizontalScrollBar());
    }
    return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QCheckBox*>(&w) ||
           qobject_cast<const QRadioButton*>(&w) || qobject_cast<const QMenu*>(&w) ||
           qobject_cast<const QDialog*>(&w) || w.inherits("QTipLabel");
}
