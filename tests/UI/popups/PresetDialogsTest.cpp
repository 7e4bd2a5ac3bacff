/*
 * Exercises the dialogs that change a preset's category and pick a preset, and the function that
 * builds a backup's file name. The dialog tests fill a library first, build the dialog on a host
 * widget, work its fields, buttons and lists, and collect results through a callback, so a refused
 * or abandoned action shows as a callback that was not called. The file name tests need no
 * fixture.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "UI/pages/presets/PresetListMethods.h"
#include "UI/pages/presets/PresetListWorld.h"
#include "UI/popups/ChangeCategoryDialog.h"
#include "UI/popups/SelectPresetDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/widgets/common/ScrollParent.h"

namespace {

using PresetDialogsTest = PresetListTest;

}  // namespace

TEST_F(PresetDialogsTest, ChangeCategoryOffersTheCategoriesAndChecksTheField) {
    // "Lead" is in Rock and Blues but not in Jazz, so for a preset named "Lead" Jazz is the one
    // category here that can take it.
    library({{"Rock", {current("Lead")}}, {"Blues", {current("Lead")}}, {"Jazz", {}}});
    QWidget host;
    QStringList chosen;
    auto* dialog = new ChangeCategoryDialog("Rock", AppColors::hint, "Lead",
                                            [&](const QString& c) { chosen << c; });
    AppDialog* shown = dialog->buildDialog(&host);
    shown->present();
    QStringList listed;
    for (int i = 0; i < dialog->categoryList()->count(); ++i)
        listed << dialog->categoryList()->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"Rock", "Blues", "Jazz"}));
    EXPECT_EQ(dialog->categoryField()->text(), "Rock");
    // The preset's own category is always refused: what is typed replaces it.
    QApplication::setActiveWindow(shown);
    ASSERT_EQ(QApplication::focusWidget(), dialog->categoryField());
    // The text is selected when the field gets the focus. Without that, typing would give
    // "RockJazz".
    QTest::keyClicks(dialog->categoryField(), "Jazz");
    EXPECT_EQ(dialog->categoryField()->text(), "Jazz");

    struct Case {
        QString text;
        QString error;
    };
    // An empty text and an unknown category each have their own message. The two categories that
    // already hold a "Lead" share one, whether it is the preset's own category or another.
    const Case cases[] = {
        {"", "Please enter preset category"},
        {"Rock", "The category already contains a preset with this name!"},
        {"Blues", "The category already contains a preset with this name!"},
        {"Jazz", ""},
        // The library moves presets only into categories it has.
        {"New one", "There is no category with this name!"},
    };
    // Asks for the verdict directly, so neither the field nor the error label changes.
    for (const Case& c : cases)
        EXPECT_EQ(dialog->validationError(c.text), c.error) << c.text.toStdString();

    // The same check now runs through the button: the message appears in the label and the
    // callback is not called.
    dialog->categoryField()->clear();
    dialog->changeButton()->click();
    EXPECT_EQ(dialog->errorLabel()->text(), "Please enter preset category");
    EXPECT_TRUE(chosen.isEmpty());
    // A tap on a category fills the field.
    Q_EMIT dialog->categoryList()->itemClicked(dialog->categoryList()->item(2));
    EXPECT_EQ(dialog->categoryField()->text(), "Jazz");
    EXPECT_EQ(dialog->errorLabel()->text(), "");
    // The field is valid now, so the callback gets "Jazz" exactly once and the dialog closes. The
    // refused click before has left no entry.
    dialog->changeButton()->click();
    EXPECT_EQ(chosen, QStringList{"Jazz"});
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(PresetDialogsTest, ChangeCategoryShowsItsWholeErrorAndRefusesAnUnknownCategory) {
    library({{"Rock", {current("Lead")}}, {"Jazz", {}}});
    QWidget host;
    host.resize(420, 760);
    host.show();
    QStringList chosen;
    auto* dialog = new ChangeCategoryDialog("Rock", AppColors::hint, "Lead",
                                            [&](const QString& c) { chosen << c; });
    AppDialog* shown = dialog->buildDialog(&host);
    shown->present();
    // Lets the layout settle, as the checks below depend on real sizes.
    QCoreApplication::processEvents();
    // The list hands what it scrolls past its ends on to the dialog's content.
    EXPECT_TRUE(dialog->categoryList()->findChild<ScrollParent*>());

    // The field still holds "Rock", the preset's own category, so an untouched dialog is refused
    // with the longest of the messages.
    dialog->changeButton()->click();
    // Showing the error changes the layout, so the label's height is meaningful only after another
    // round of events.
    QCoreApplication::processEvents();
    QLabel* error = dialog->errorLabel();
    EXPECT_EQ(error->text(), "The category already contains a preset with this name!");
    EXPECT_TRUE(error->isVisible());
    // Every word is in sight: on one line, or wrapped in a label as tall as it needs.
    const bool whole = error->wordWrap() ? error->height() >= error->heightForWidth(error->width())
                                         : error->fontMetrics().horizontalAdvance(error->text()) <=
                                               error->contentsRect().width();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(error->wordWrap());
    EXPECT_TRUE(chosen.isEmpty());

    // This library has no Blues, so the name is unknown here, while in the test above it was a
    // duplicate.
    dialog->categoryField()->setText("Blues");
    dialog->changeButton()->click();
    EXPECT_EQ(error->text(), "There is no category with this name!");
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(shown->isVisible()) << "it stays open to be corrected";
}

TEST_F(PresetDialogsTest, SelectPresetGivesFalseForNoneAPresetOrNothing) {
    // Finds the first device whose preset class differs from the current one, to make a preset
    // that the current device cannot use.
    const int other = [&] {
        for (int i = 0; i < int(world.control().devices().size()); ++i)
            if (world.model(i).presetClass() != world.control().device().presetClass()) return i;
        return -1;
    }();
    Json mine = current("Mine");
    mine["new"] = true;
    // As in libraries converted from the old format: the reader takes it as version 0.
    mine.erase("version");
    library({{"A", {mine, presetOf(other, "Foreign")}}});
    QWidget host;
    // Shared by the three dialogs below, so its size is a running count: 1 after None, 2 after the
    // pick, and still 2 after Back.
    std::vector<SelectPresetDialog::Choice> choices;
    auto record = [&](const SelectPresetDialog::Choice& c) { choices.push_back(c); };

    AppDialog* d = SelectPresetDialog::buildDialog(&host, true, record);
    d->findChild<QPushButton*>("SelectPresetNone")->click();
    ASSERT_EQ(choices.size(), size_t(1));
    EXPECT_TRUE(choices[0].none);
    widget_events::flushDeletes();

    // With false as second argument there is no None button, and a choice has to come from the
    // list.
    d = SelectPresetDialog::buildDialog(&host, false, record);
    EXPECT_EQ(d->findChild<QPushButton*>("SelectPresetNone"), nullptr);
    auto* picker = d->findChild<PresetList*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->simplified());
    EXPECT_EQ(picker->headerBar(), nullptr);
    PresetTreeView* view = picker->view();
    PresetTreeModel* m = picker->model();
    // The clicks are aimed with visualRect(), which needs a view that has been given its size.
    d->resize(420, 600);
    QCoreApplication::processEvents();
    auto click = [&](QPoint p) {
        widget_events::press(view->viewport(), p);
        widget_events::release(view->viewport(), p);
    };
    click(view->visualRect(m->categoryIndex(0)).center());
    // A foreign preset cannot be picked; a hold does not drag.
    click(view->visualRect(m->presetIndex(0, 1)).center());
    EXPECT_EQ(choices.size(), size_t(1));
    // Holds for the full holdMs before letting go. In this simplified list that starts no drag,
    // and the release still counts as a pick.
    widget_events::press(view->viewport(), view->visualRect(m->presetIndex(0, 0)).center());
    world.clock.advance(PresetTreeView::holdMs);
    EXPECT_FALSE(view->isDragging());
    widget_events::release(view->viewport(), view->visualRect(m->presetIndex(0, 0)).center());
    ASSERT_EQ(choices.size(), size_t(2));
    ASSERT_NE(choices[1].preset, nullptr);
    EXPECT_EQ(choices[1].preset->name(), "Mine");
    // Picking neither loads it nor takes its "new" mark.
    EXPECT_EQ(world.control().presetName(), "");
    settle();
    EXPECT_TRUE(lib().findPreset("Mine", "A")->hasNewFlag());
    widget_events::flushDeletes();

    d = SelectPresetDialog::buildDialog(&host, true, record);
    d->findChild<QToolButton*>("SelectPresetBack")->click();
    EXPECT_EQ(choices.size(), size_t(2));
}

TEST(BackupFileNameTest, OffersASafeNameWithTheExtension) {
    struct Case {
        QString name;
        QString file;
    };
    // Slashes and control characters become "_", and dots at the start go: "../../etc/passwd"
    // turns into ".._.._etc_passwd" and then "_.._etc_passwd". White space at the ends is dropped,
    // not replaced, so the final newline leaves no "_". If nothing remains, the name is "Backup".
    // An extension already typed is kept and a second one added.
    const Case cases[] = {
        {"Lead", "Lead.nuxpreset"},
        {"Rock/Live\\2", "Rock_Live_2.nuxpreset"},
        {"../../etc/passwd", "_.._etc_passwd.nuxpreset"},
        {".hidden", "hidden.nuxpreset"},
        {QString("a") + QChar(0) + "b\tc\n", "a_b_c.nuxpreset"},
        {"  ...  ", "Backup.nuxpreset"},
        {"", "Backup.nuxpreset"},
        {"Lead.nuxpreset", "Lead.nuxpreset.nuxpreset"},
        {"Ünïcødé 🎸", "Ünïcødé 🎸.nuxpreset"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetListMethods::backupFileName(c.name), c.file) << c.name.toStdString();

    const QString longName = PresetListMethods::backupFileName(QString(300, 'x'));
    // The limit applies to the name alone; the 10 are the characters of ".nuxpreset".
    EXPECT_EQ(longName.size(), PresetListMethods::maxBackupNameLength + 10);
    // A cut never splits a character of two UTF-16 units.
    const QString guitars = PresetListMethods::backupFileName(QString("🎸").repeated(80));
    // Each guitar is a high surrogate followed by a low one, 160 units for 80 of them. With the
    // extension chopped off, a high surrogate at the end would mean that its other half was cut
    // away.
    EXPECT_FALSE(guitars.chopped(10).back().isHighSurrogate());
}
