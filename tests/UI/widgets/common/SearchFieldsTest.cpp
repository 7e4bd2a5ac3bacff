/*
 * Drives the close and clear controls of two search inputs and checks the text, the callback and
 * the focus they leave behind. Focus is read mostly through the window's focusWidget(), so each
 * focus test puts its input in a window of its own.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "UI/widgets/common/SearchField.h"
#include "UI/widgets/common/SearchTextField.h"

TEST(SearchFieldTest, TheCloseButtonClearsTheTextThenCallsOnClose) {
    auto* text = new QLineEdit();
    QString seenAtClose = "not called";
    // The callback reads the line edit itself: seenAtClose would hold "bass" if it ran before the
    // clearing and "not called" if it never ran.
    SearchField field(text, [&] { seenAtClose = text->text(); });
    text->setText("bass");
    field.closeButton()->click();
    EXPECT_EQ(seenAtClose, "");
    EXPECT_EQ(field.controller(), text);
}

TEST(SearchFieldTest, ShownItTakesTheFocus) {
    QWidget window;
    auto* text = new QLineEdit();
    auto* field = new SearchField(text, nullptr, &window);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    field->show();
    EXPECT_EQ(window.focusWidget(), text);
}

TEST(SearchTextFieldTest, ShowsTheHintAndTheClearButtonClearsAndDropsTheFocus) {
    QWidget window;
    auto* field = new SearchTextField(&window);
    auto* other = new QLineEdit(&window);
    // Gives the focus to another widget first, so the check after show() proves the field does not
    // take it by itself.
    other->setFocus();
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(field->placeholderText(), "Search");
    EXPECT_NE(window.focusWidget(), field);
    field->setFocus();
    field->setText("metal");
    field->clearAction()->trigger();
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, field), 2);
}
