/*
 * Exercises the preset list from the user's side, through clicks, drags, keys, menus and dialogs,
 * and checks the result in the list's model, in the library file and in the device control.
 * Library changes are written and announced with a delay, so a test lets them settle before it
 * reads the file or the rebuilt rows. Holds and drags run on the simulated clock, while file
 * reading is waited for by spinning the event loop. File dialogs are replaced by scripted replies,
 * and the jam-track side is reached through replaceable hooks.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "UI/mainTabs/TabVisibilityEventHandler.h"
#include "UI/pages/presets/PresetListMethods.h"
#include "UI/pages/presets/PresetListWorld.h"
#include "UI/popups/InputDialog.h"
#include "UI/popups/OptionDialog.h"
#include "UI/theme/AppColors.h"
#include "UI/theme/FocusMark.h"
#include "UI/widgets/AppBarTitle.h"
#include "UI/widgets/common/SearchField.h"
#include "UI/widgets/presets/PresetItem.h"
#include "UI/widgets/presets/TrackEventsBlockInfo.h"
#include "bluetooth/devices/NuxDevice.h"
#include "bluetooth/devices/presets/Preset.h"
#include "platform/FileRewriter.h"
#include "platform/SharedPrefs.h"
#include "platform/UserNotices.h"
#include "support/HeldFile.h"

namespace {

// The index in the device control's list of a model other than the current one, with
// another preset class.
int otherModel(SimulatedAmpWorld& world) {
    // Compares preset classes, not indexes, because a model that shares the class would not count
    // as foreign. The result -1 means that no model with another class is in the list and is not a
    // valid index.
    const QString mine = world.control().device().presetClass();
    for (int i = 0; i < int(world.control().devices().size()); ++i)
        if (world.model(i).presetClass() != mine) return i;
    return -1;
}

QStringList rowNames(PresetTreeModel& m, int category) {
    QStringList out;
    for (int r = 0; r < m.presetCount(category); ++r)
        out << m.presetAt(m.presetIndex(category, r))->name();
    return out;
}

PresetItem itemOf(PresetTreeModel& m, const QModelIndex& index, NuxDevice& device) {
    // The row is built anew at each call, so flags such as loaded and isNew describe the moment of
    // asking. Tests call this again after a click instead of reusing an earlier item.
    return PresetItem::build(*m.presetAt(index), device, false);
}

}  // namespace

// ---- the empty library --------------------------------------------------------------------

TEST_F(PresetListTest, AnEmptyLibraryShowsTheHeaderTheTopMenuAndEmpty) {
    library({});
    PresetList& l = list();
    EXPECT_EQ(l.titleLabel()->text(), "Presets");
    EXPECT_TRUE(l.titleLabel()->isVisible());
    EXPECT_TRUE(l.searchButton()->isVisible());
    EXPECT_EQ(l.searchButton()->iconSize(), QSize(28, 28));
    // A label here means that a message stands in place of rows, and its text says why: an empty
    // library, a read in progress or a search without results. With rows on show the pointer is
    // null, which other tests rely on.
    ASSERT_NE(l.messageLabel(), nullptr);
    EXPECT_EQ(l.messageLabel()->text(), "Empty");

    l.menuButton()->click();
    EXPECT_EQ(menuTexts(), (QStringList{"Backup All", "Restore"}));
    chooseMenu("Backup All");
    EXPECT_EQ(snackText(), "Cannot export empty category!");
    EXPECT_EQ(SnackBar::current(&l)->kind(), SnackBar::Kind::Warning);
    // The refusal comes before any file dialog, so nothing was offered for saving.
    EXPECT_TRUE(dialogs.saved.empty());
}

// ---- the tree and loading ---------------------------------------------------------------

TEST_F(PresetListTest, ShowsCategoriesAndPresetsInLibraryOrderClosedAtFirst) {
    // The names are out of alphabetical order on purpose: Zed stands before Alpha and Rock before
    // Blues. A list that sorted its tree would fail here. Jazz shows that a category without
    // presets still gets its title.
    library(
        {{"Rock", {current("Zed"), current("Alpha")}}, {"Blues", {current("Mid")}}, {"Jazz", {}}});
    PresetList& l = list();
    EXPECT_EQ(l.messageLabel(), nullptr);
    ASSERT_EQ(model().categoryCount(), 3);
    EXPECT_EQ(model().categoryName(0), "Rock");
    EXPECT_EQ(model().categoryName(1), "Blues");
    EXPECT_EQ(model().categoryName(2), "Jazz");
    EXPECT_EQ(rowNames(model(), 0), (QStringList{"Zed", "Alpha"}));
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(view().isExpanded(model().categoryIndex(c)));

    open(0);
    EXPECT_TRUE(view().isExpanded(model().categoryIndex(0)));
    // The second row starts at or below the last line of the first, so opened rows have real,
    // separate places and do not lie on top of each other.
    EXPECT_TRUE(rowRect(0, 1).top() >= rowRect(0, 0).bottom());
    clickAt(categoryRect(0).center());
    EXPECT_FALSE(view().isExpanded(model().categoryIndex(0)));
}

// Another program writing "presets.json" holds the read: the list says so rather than
// "Empty", and fills in once the library has loaded.
TEST_F(PresetListTest, ALibraryStillBeingReadSaysWhyAndShowsOnceItHasLoaded) {
    library({{"Rock", {current("Zed")}}});
    // Taken after the library was written and before it is read again. The reload then finds the
    // file busy and has to wait, which the assertion below confirms before the message is judged.
    HeldFile held;
    ASSERT_TRUE(reloadLibrary().isWaitingForWriter());
    PresetList& l = list();
    ASSERT_NE(l.messageLabel(), nullptr);
    EXPECT_EQ(l.messageLabel()->text(),
              "Reading the preset library\u2026\nAnother program is writing \"presets.json\".");

    held.release();
    // The read finishes on its own after the release, so the test waits for the library's state
    // and not for a fixed time.
    ASSERT_TRUE(spinUntil([&] { return lib().isLoaded(); }));
    settle();
    EXPECT_EQ(l.messageLabel(), nullptr);
    ASSERT_EQ(model().categoryCount(), 1);
    EXPECT_EQ(rowNames(model(), 0), QStringList{"Zed"});
}

TEST_F(PresetListTest, ClickingAPresetLoadsItWholeIntoTheAmplifierAndHighlightsIt) {
    // An amplifier for the current model has to be connected first, since the last part of the
    // test looks at what went out to it.
    world.addAmpFor(currentIndex());
    world.connectAndSettle();
    ASSERT_TRUE(world.control().isConnected());
    Json lead = current("Lead", 2);
    library({{"Live", {current("Clean"), lead}}});
    // The title has no parent widget, so the unique_ptr owns it. It exists before the click
    // because its text is expected to change by itself when the preset loads.
    auto* title = new AppBarTitle();
    std::unique_ptr<AppBarTitle> owned(title);
    PresetList& l = list();
    open(0);
    // Connecting has already exchanged messages; from here on the list holds only what loading the
    // preset sends.
    world.clearWritten();

    clickRow(0, 1);
    world.clock.advance(200);
    NuxDeviceControl& control = world.control();
    EXPECT_EQ(control.presetName(), "Lead");
    EXPECT_EQ(control.presetUuid(), "u-Lead");
    EXPECT_EQ(control.presetCategory(), "Live");
    EXPECT_EQ(title->text(), "Lead - Tonewell");
    EXPECT_EQ(world.control().device().selectedChannel(), 2);
    // The channel change and then every slot of the preset went out.
    const auto written = world.written();
    // A lower bound, not an exact list: a bare channel change would stay far below it, and the
    // exact number depends on the model's slots.
    EXPECT_GT(written.size(), size_t(10));
    EXPECT_TRUE(itemOf(model(), model().presetIndex(0, 1), control.device()).loaded);
    EXPECT_FALSE(itemOf(model(), model().presetIndex(0, 0), control.device()).loaded);
    (void)l;
}

TEST_F(PresetListTest, APresetOfAnotherModelIsGreyAndLoadsNothing) {
    const int other = otherModel(world);
    ASSERT_GE(other, 0);
    library({{"Mixed", {presetOf(other, "Foreign")}}});
    list();
    open(0);
    const PresetItem item = itemOf(model(), model().presetIndex(0, 0), world.control().device());
    // The two flags are separate: applicable speaks of the model, enabled of whether the row can
    // be used at all. A foreign preset fails both but still shows its own model's icon label.
    EXPECT_FALSE(item.applicable);
    EXPECT_FALSE(item.enabled());
    EXPECT_EQ(item.iconLabel, world.model(other).productIconLabel());

    clickRow(0, 0);
    EXPECT_EQ(world.control().presetName(), "");
    EXPECT_EQ(world.control().presetUuid(), "");
}

TEST_F(PresetListTest, TheNewDotGoesAfterLoadingAndTheMarkLeavesTheFile) {
    Json imported = current("Imported");
    imported["new"] = true;
    library({{"In", {imported}}});
    list();
    open(0);
    EXPECT_TRUE(itemOf(model(), model().presetIndex(0, 0), world.control().device()).isNew);

    clickRow(0, 0);
    // The mark is removed from the library on loading and reaches the file later, so the file is
    // read only after settling.
    settle();
    EXPECT_FALSE(itemOf(model(), model().presetIndex(0, 0), world.control().device()).isNew);
    // The key must be gone altogether, not merely set to false.
    EXPECT_FALSE(file()["Categories"][0]["presets"][0].contains("new"));
}

TEST_F(PresetListTest, APresetWithAnEmptyUuidIsNeverTheLoadedOne) {
    Json blank = current("Blank");
    blank["uuid"] = "";
    library({{"A", {blank}}});
    list();
    open(0);
    world.control().setPresetUuid(QString());
    EXPECT_FALSE(itemOf(model(), model().presetIndex(0, 0), world.control().device()).loaded);
}

// Each case damages one field of an otherwise good preset. A bad channel or version makes the row
// unusable, while a bad fx_type only costs the amplifier's name and the preset still loads. Since
// each preset is named after its case, the loaded name also tells which row was clicked.
TEST_F(PresetListTest, DamagedPresetsDrawGreyNameNoAmplifierAndDoNotLoad) {
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        bool loads;  // the reader takes it; only the amplifier's name is missing
    };
    const std::vector<Case> cases = {
        {"no channel", [](Json& p) { p.erase("channel"); }, false},
        {"text channel", [](Json& p) { p["channel"] = "two"; }, false},
        {"channel out of range", [](Json& p) { p["channel"] = 99; }, false},
        {"negative channel", [](Json& p) { p["channel"] = -1; }, false},
        {"real version", [](Json& p) { p["version"] = 0.5; }, false},
        {"version out of range", [](Json& p) { p["version"] = 7; }, false},
        {"no fx_type", [](Json& p) { p["amp"].erase("fx_type"); }, true},
        {"text fx_type", [](Json& p) { p["amp"]["fx_type"] = "x"; }, true},
        {"fx_type out of range", [](Json& p) { p["amp"]["fx_type"] = 1000; }, true},
    };
    std::vector<Json> presets;
    for (const Case& c : cases) {
        Json p = current(c.name);
        // Indexing a missing key in a mutable Json object creates it, so without this check the
        // fx_type cases could damage an entry that the preset did not have.
        ASSERT_TRUE(p.contains("amp"));
        c.damage(p);
        presets.push_back(p);
    }
    // One healthy preset after the damaged ones shows that a bad entry does not spoil the rows
    // behind it.
    presets.push_back(current("Fine"));
    library({{"Damaged", presets}});
    PresetList& l = list();
    open(0);
    // Drawing every row must not fail.
    QImage image(l.size(), QImage::Format_ARGB32);
    l.render(&image);

    NuxDevice& device = world.control().device();
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each row is checked three ways: no amplifier name, the right enabled state, and a
        // channel colour that is fully saturated for a usable row and not for a greyed one.
        const PresetItem item = itemOf(model(), model().presetIndex(0, int(i)), device);
        for (const auto& e : item.effects) EXPECT_FALSE(e.ampName) << cases[i].name;
        EXPECT_EQ(item.enabled(), cases[i].loads) << cases[i].name;
        EXPECT_EQ(item.channelColor.hslSaturation() == 255, cases[i].loads) << cases[i].name;
        // Cleared before each click. Otherwise the name left by an earlier row that loaded would
        // be taken for the result of this one.
        world.control().setPresetName(QString());
        clickRow(0, int(i));
        EXPECT_EQ(world.control().presetName(), cases[i].loads ? cases[i].name : "")
            << cases[i].name;
    }
    const PresetItem fine = itemOf(model(), model().presetIndex(0, int(cases.size())), device);
    EXPECT_TRUE(fine.enabled());
    ASSERT_FALSE(fine.effects.empty());
    EXPECT_TRUE(fine.effects.front().ampName);
}

// Libraries converted from the old format hold no "version": the reader takes it as 0.
TEST_F(PresetListTest, APresetWithoutVersionLoadsWhole) {
    NuxDevice& device = world.control().device();
    // Version 0 is the model's own generation.
    if (device.firmwareVersionCount() > 1) world.control().setDeviceFirmwareVersion(0);
    Json old = current("Old library");
    old.erase("version");
    // Something the amplifier does not have yet, so that the load shows.
    const int slot = device.amplifierSlotIndex();
    const auto& amps = device.currentPreset()->getEffectsForSlot(slot);
    ASSERT_GT(amps.size(), 1u);
    const int now = device.currentPreset()->getSelectedEffectForSlot(slot);
    const Processor* other = amps[size_t(now == 0 ? 1 : 0)];
    // The preset stores the effect's own device number and not its position in the slot's list, so
    // nuxIndex() is written here.
    old["amp"]["fx_type"] = other->nuxIndex();
    library({{"Converted", {old}}});
    list();
    open(0);
    const PresetItem item = itemOf(model(), model().presetIndex(0, 0), device);
    EXPECT_TRUE(item.enabled());
    EXPECT_FALSE(item.versionWarning);
    ASSERT_FALSE(item.effects.empty());
    EXPECT_EQ(item.effects.front().text, other->name());

    clickRow(0, 0);
    EXPECT_EQ(world.control().presetName(), "Old library");
    // The device's preset is fetched again after the load, and the selected effect must be the
    // very object chosen above, not merely one with the same name.
    EXPECT_EQ(device.currentPreset()->selectedEffect(device.amplifierSlotIndex()), other);
}

// ---- hiding presets of other models -------------------------------------------------------

TEST_F(PresetListTest, HiddenPresetsTakeNoSpaceButKeepTheirLibraryPlaces) {
    const int other = otherModel(world);
    SharedPrefs::instance().setInt("hideNotApplicablePresets", 1);
    library(
        {{"A", {current("One"), presetOf(other, "Foreign"), current("Two"), current("Three")}}});
    list();
    open(0);
    // The hidden row keeps its index and only loses its height. Indexes therefore still match
    // library positions, and "Two" is row 2 although it is the second one visible.
    EXPECT_EQ(rowRect(0, 1).height(), 0);
    EXPECT_EQ(rowRect(0, 0).height(), PresetItem::rowHeight);

    // "Three" dropped on "Two": the library position 3 moves before position 2.
    dragTo(rowRect(0, 3).center(), [&] { return rowRect(0, 2).center(); });
    EXPECT_EQ(fileLayout(),
              (std::vector<std::vector<QString>>{{"One", "Foreign", "Three", "Two"}}));

    // The search results leave them out too.
    list().setSearching(true);
    // The letter matches One, Two and Foreign but not Three. Foreign sorts first, so result 0 is
    // the hidden one.
    list().searchText()->setText("o");
    EXPECT_EQ(resultRect(0).height(), 0);  // "Foreign" sorts first
    SharedPrefs::instance().setInt("hideNotApplicablePresets", 0);
    // Changing the preference does not touch the library, so the control's listeners are notified
    // by hand to make the list look at it again.
    world.control().forceNotifyListeners();
    EXPECT_EQ(resultRect(0).height(), PresetItem::rowHeight);
}

// ---- search -------------------------------------------------------------------------------

TEST_F(PresetListTest, SearchIsTrimmedCaseInsensitiveAndSortedByName) {
    // Upper and lower case are mixed to separate matching from sorting. Matching ignores case, but
    // the order puts capitals first, so "Lead" comes before "bassline".
    library({{"A", {current("bassline"), current("Lead")}},
             {"B", {current("Big BASS"), current("clean")}}});
    PresetList& l = list();
    l.searchButton()->click();
    ASSERT_TRUE(l.searching());
    EXPECT_TRUE(l.searchField()->isVisible());
    // Keyboard focus can only be judged in an active window. Where the platform does not activate
    // it, that part of the check is passed over.
    EXPECT_TRUE(l.searchText()->hasFocus() || !l.isActiveWindow());

    struct Case {
        QString text;
        QStringList results;
    };
    // Blank text is trimmed away and then matches every preset as a flat, sorted list. That
    // differs from a field without any text, which leaves the tree in place.
    const Case cases[] = {
        {"bass", {"Big BASS", "bassline"}},
        {"  BASS ", {"Big BASS", "bassline"}},
        {"   ", {"Big BASS", "Lead", "bassline", "clean"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        l.searchText()->setText(c.text);
        QStringList got;
        for (int i = 0; i < model().resultCount(); ++i)
            got << model().presetAt(model().resultIndex(i))->name();
        EXPECT_EQ(got, c.results) << c.text.toStdString();
        if (c.results.isEmpty()) {
            ASSERT_NE(l.messageLabel(), nullptr);
            EXPECT_EQ(l.messageLabel()->text(), "No Results");
        } else {
            EXPECT_EQ(l.messageLabel(), nullptr) << c.text.toStdString();
        }
    }

    // Results load on a click and open their menu; they cannot be dragged.
    l.searchText()->setText("lead");
    clickAt(resultRect(0).center());
    EXPECT_EQ(world.control().presetName(), "Lead");
    widget_events::press(viewport(), resultRect(0).center());
    // The full hold time passes on a search result and still no drag starts; sorted results have
    // no library position to be dropped at.
    world.clock.advance(PresetTreeView::holdMs);
    EXPECT_FALSE(view().isDragging());
    widget_events::release(viewport(), resultRect(0).center());
    clickMenuOf(resultRect(0));
    // Seven entries, the same number as in the menu of a row in the tree.
    EXPECT_EQ(menuTexts().size(), 7);

    // Closing the field has to undo the whole search: the flag, the typed text, the model's result
    // mode and the hidden title.
    l.searchField()->closeButton()->click();
    EXPECT_FALSE(l.searching());
    EXPECT_EQ(l.searchText()->text(), "");
    EXPECT_FALSE(model().searching());
    EXPECT_EQ(model().categoryCount(), 2);
    EXPECT_TRUE(l.titleLabel()->isVisible());
}

// The results keep the library's name order from key to key; a preset renamed, added or
// deleted while searching takes its place in them at once.
TEST_F(PresetListTest, SearchResultsFollowTheLibraryChangedWhileSearching) {
    // The two Leads are stored in reverse name order, so the results below are right only if they
    // are sorted and not taken over from the library.
    library({{"A", {current("Lead 2"), current("Lead 1")}}, {"B", {current("Crunch")}}});
    PresetList& l = list();
    l.searchButton()->click();
    auto results = [this] {
        QStringList got;
        for (int i = 0; i < model().resultCount(); ++i)
            got << model().presetAt(model().resultIndex(i))->name();
        return got;
    };
    // Changes in the library reach the list through the event loop, so the wanted result is
    // awaited for up to five seconds. Changes of the search text act at once and are compared
    // directly.
    auto shows = [&](const QStringList& want) {
        return spinUntil([&] { return results() == want; }, 5000);
    };
    l.searchText()->setText("le");
    EXPECT_EQ(results(), (QStringList{"Lead 1", "Lead 2"}));
    l.searchText()->setText("lea");
    EXPECT_EQ(results(), (QStringList{"Lead 1", "Lead 2"}));

    PresetsStorage& s = PresetsStorage::instance();
    // The new name moves the preset from before "Lead 2" to behind it, so a list that only
    // repainted the text would show the wrong order.
    s.renamePreset(*s.findPreset("Lead 1", "A"), "Lead 3");
    EXPECT_TRUE(shows({"Lead 2", "Lead 3"})) << results().join(", ").toStdString();
    // Saves a copy of Crunch under another name in the same category. Crunch itself does not match
    // the search, but "A lead" does and sorts in front.
    s.savePreset(s.findPreset("Crunch", "B")->copyMap(), "A lead", "B");
    EXPECT_TRUE(shows({"A lead", "Lead 2", "Lead 3"})) << results().join(", ").toStdString();
    s.deletePreset(*s.findPreset("Lead 2", "A"));
    EXPECT_TRUE(shows({"A lead", "Lead 3"})) << results().join(", ").toStdString();
    // The longer text has to search the library as it is now, with the renamed and added presets
    // and without the deleted one.
    l.searchText()->setText("lead");
    EXPECT_EQ(results(), (QStringList{"A lead", "Lead 3"}));
}

TEST_F(PresetListTest, SearchingWithAnEmptyTextShowsTheTreeUnderTheField) {
    library({{"A", {current("x")}}});
    PresetList& l = list();
    l.setSearching(true);
    EXPECT_TRUE(l.searchField()->isVisible());
    // An open field is not yet a search. The list is in search mode, but its model goes on showing
    // categories until there is text.
    EXPECT_FALSE(model().searching());
    EXPECT_EQ(model().categoryCount(), 1);
}

// ---- menus --------------------------------------------------------------------------------

TEST_F(PresetListTest, EachMenuHoldsItsEntriesInOrder) {
    library({{"A", {current("x")}}});
    list();
    open(0);
    clickMenuOf(categoryRect(0));
    EXPECT_EQ(menuTexts(), (QStringList{"Delete", "Rename", "Backup Category"}));
    // The first menu is closed before the next one opens, so openMenu() and menuTexts() speak of
    // the row's menu and not of the category's.
    list().openMenu()->close();
    clickMenuOf(rowRect(0, 0));
    EXPECT_EQ(menuTexts(), (QStringList{"Delete", "Change Channel", "Change Category", "Rename",
                                        "Duplicate", "Share as QR Code", "Backup Preset"}));
    // Each entry is 48 high.
    QMenu* menu = list().openMenu();
    EXPECT_EQ(menu->actionGeometry(menu->actions().front()).height(), 48);
}

TEST_F(PresetListTest, ShareAsQrCodeHandsThePresetToTheQrCardHook) {
    library({{"A", {current("x")}}});
    // An optional tells a handler that was not called from one that was called with a preset
    // lacking a name.
    std::optional<QString> shared;
    PresetListMethods::setExportQRHandler(
        [&](const Json& p, QWidget*) { shared = json_util::getString(p, "name", QString()); });
    list();
    open(0);
    clickMenuOf(rowRect(0, 0));
    chooseMenu("Share as QR Code");
    // The handler is static and its lambda refers to a local variable, so it is removed before
    // that variable goes out of scope.
    PresetListMethods::setExportQRHandler(nullptr);
    EXPECT_EQ(shared, QString("x"));
}

TEST_F(PresetListTest, RenamingRefusesTakenNamesAndStoresANewOne) {
    // The refusals run first, so the library still holds its original names for them, and the two
    // successful renames follow.
    library({{"Rock", {current("Lead"), current("Rhythm")}}, {"Blues", {}}});
    list();
    open(0);

    struct Case {
        bool category;
        QString text;
        bool accepted;
    };
    const Case cases[] = {
        {true, "Rock", false},     // its own name
        {true, "Blues", false},    // another category's
        {false, "Lead", false},    // its own name
        {false, "Rhythm", false},  // another preset of the category
    };
    // A refused name keeps the dialog open with an error under the field. It is then cancelled and
    // its deletion carried out, so that topDialog() finds the new dialog in the next round.
    for (const Case& c : cases) {
        if (c.category) {
            clickMenuOf(categoryRect(0));
        } else {
            clickMenuOf(rowRect(0, 0));
        }
        chooseMenu("Rename");
        // The cast yields null for any other kind of dialog, so the assertion below also checks
        // that Rename opens a text entry.
        auto* dialog = qobject_cast<InputDialog*>(topDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fieldLabel()->text(),
                  c.category ? "Enter category name:" : "Enter preset name:");
        dialog->field()->setText(c.text);
        dialog->confirmButton()->click();
        EXPECT_EQ(dialog->errorText(), "Name already taken!") << c.text.toStdString();
        dialog->cancelButton()->click();
        widget_events::flushDeletes();
    }

    clickMenuOf(rowRect(0, 0));
    chooseMenu("Rename");
    auto* dialog = qobject_cast<InputDialog*>(topDialog());
    dialog->field()->setText("Solo");
    dialog->confirmButton()->click();
    settle();
    clickMenuOf(categoryRect(0));
    chooseMenu("Rename");
    dialog = qobject_cast<InputDialog*>(topDialog());
    dialog->field()->setText("Metal");
    dialog->confirmButton()->click();
    settle();
    // Renaming in place keeps the order: Metal stands where Rock stood, and Solo where Lead stood.
    EXPECT_EQ(categoryNames(), (std::vector<QString>{"Metal", "Blues"}));
    EXPECT_EQ(fileLayout(), (std::vector<std::vector<QString>>{{"Solo", "Rhythm"}, {}}));
    // Its uuid kept the category open through the rename.
    EXPECT_TRUE(view().isExpanded(model().categoryIndex(0)));
}

TEST_F(PresetListTest, DuplicatingTwiceGivesFreeNamesRightAfterTheOriginal) {
    library({{"A", {current("Lead"), current("Other")}}});
    list();
    open(0);
    // Both rounds duplicate row 0, the original. The first puts "Lead (1)" right behind it. The
    // second finds that name taken, uses "Lead (2)" and puts it right behind the original too,
    // which pushes "Lead (1)" down.
    for (int i = 0; i < 2; ++i) {
        clickMenuOf(rowRect(0, 0));
        chooseMenu("Duplicate");
        settle();
    }
    EXPECT_EQ(rowNames(model(), 0), (QStringList{"Lead", "Lead (2)", "Lead (1)", "Other"}));
    EXPECT_EQ(fileLayout(),
              (std::vector<std::vector<QString>>{{"Lead", "Lead (2)", "Lead (1)", "Other"}}));
}

TEST_F(PresetListTest, DeletingAPresetAsksAndClearsItsJamTrackUses) {
    library({{"A", {current("Lead"), current("Keep")}}});
    QStringList cleared;
    auto& hooks = JamTrackPresetHooks::instance();
    // Only Lead counts as used by a jam track, so the extra sentence in the question can be traced
    // to this hook.
    hooks.isPresetInUse = [](const QString& uuid) { return uuid == "u-Lead"; };
    hooks.removePresetInstances = [&](const QString& uuid) { cleared << uuid; };
    list();
    open(0);

    // Cancels on the other preset first, which shows that asking alone removes nothing.
    clickMenuOf(rowRect(0, 1));
    chooseMenu("Delete");
    ASSERT_NE(topDialog(), nullptr);
    EXPECT_EQ(
        topDialog()->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively)->text().isEmpty(),
        false);
    topDialog()->button("Cancel")->click();
    settle();
    EXPECT_EQ(rowNames(model(), 0), (QStringList{"Lead", "Keep"}));

    clickMenuOf(rowRect(0, 0));
    chooseMenu("Delete");
    AppDialog* confirm = topDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->titleLabel()->text(), "Confirm");
    // The text of all labels is gathered, so the test finds the question without knowing where the
    // dialog places it.
    QStringList texts;
    for (QLabel* label : confirm->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(
        "Are you sure you want to delete Lead?\n\nThe preset is used in one or more Jamtracks!"));
    confirm->button("Delete")->click();
    settle();
    // The hook gets the uuid and not the name, since jam tracks refer to presets that way. Its
    // list holds one entry, so the cancelled deletion told it nothing.
    EXPECT_EQ(cleared, QStringList{"u-Lead"});
    EXPECT_EQ(fileLayout(), (std::vector<std::vector<QString>>{{"Keep"}}));
}

TEST_F(PresetListTest, DeletingAPresetNoLongerInTheLibraryClearsNoUsesAndSaysSo) {
    library({{"A", {current("Lead")}}});
    QStringList cleared;
    JamTrackPresetHooks::instance().removePresetInstances = [&](const QString& uuid) {
        cleared << uuid;
    };
    list();
    open(0);
    clickMenuOf(rowRect(0, 0));
    chooseMenu("Delete");
    // The pointer is kept while the preset is deleted elsewhere, because the same open dialog has
    // to be answered afterwards.
    AppDialog* confirm = topDialog();
    // Gone behind the dialog's back.
    bool gone = false;
    lib().deletePreset(QString("u-Lead"), [&](const Status&) { gone = true; });
    // The deletion answers through a callback. Waiting for it makes sure that the preset is gone
    // before the dialog's button is pressed.
    ASSERT_TRUE(spinUntil([&] { return gone; }));
    confirm->button("Delete")->click();
    settle();
    // Uses may be cleared only after the library has confirmed the deletion. Here it reports
    // failure, so the jam tracks are left alone.
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_EQ(snackText(), "Preset not found");
    EXPECT_EQ(SnackBar::current(&list())->kind(), SnackBar::Kind::Error);
}

TEST_F(PresetListTest, DeletingACategoryAsksWithoutTheJamTrackSentenceAndClearsItsUses) {
    library({{"Old", {current("a"), current("b")}}, {"Keep", {current("c")}}});
    QStringList cleared;
    auto& hooks = JamTrackPresetHooks::instance();
    // Every preset is reported as used, yet the question about a category must not mention it; the
    // label below is compared in full.
    hooks.isPresetInUse = [](const QString&) { return true; };
    // The hook's list is assigned, not added to, so both uuids can only appear in the check if
    // they came in one call.
    hooks.removeMultiplePresetsInstances = [&](const QStringList& uuids) { cleared = uuids; };
    list();
    clickMenuOf(categoryRect(0));
    chooseMenu("Delete");
    AppDialog* confirm = topDialog();
    QStringList texts;
    for (QLabel* label : confirm->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Are you sure you want to delete category Old?"));
    // The ink is derived from red by the dialog itself, so the test asks for the same derived
    // colour instead of a fixed code.
    EXPECT_EQ(confirm->button("Delete")->styleSheet().contains(
                  AppDialog::buttonInk(AppColors::red).name(QColor::HexArgb)),
              true);
    confirm->button("Delete")->click();
    settle();
    EXPECT_EQ(cleared, (QStringList{"u-a", "u-b"}));
    EXPECT_EQ(categoryNames(), (std::vector<QString>{"Keep"}));
}

// A change the library holds but could not write is told once, by the library: the list
// adds no red bar of its own, and a restore tells what it did and that it is not on disk.
TEST_F(PresetListTest, AFailedWriteIsToldOnceAndARestoreSaysItIsNotOnDiskYet) {
    library({{"Old", {current("a")}}, {"Keep", {current("c")}}});
    list();
    settle();
    // Taken while the library is intact, because the preset is restored from it further down.
    const QByteArray backup = lib().presetToJson("Keep", "c")->toUtf8();
    ASSERT_TRUE(QFile::remove(world.data.file("presets.json")));
    // Puts a directory with something in it where the file was. The library can then no longer
    // write its file, whatever rights the test runs with.
    ASSERT_TRUE(QDir(world.data.path()).mkpath("presets.json/x"));
    // Empties the notices gathered so far, so the count of one below belongs to the failed write
    // alone.
    UserNotices::instance().take();
    clickMenuOf(categoryRect(0));
    chooseMenu("Delete");
    topDialog()->button("Delete")->click();
    settle();
    // The write runs in the background. Only when the writer is idle has the failure happened, and
    // the second settling lets its notice arrive.
    ASSERT_TRUE(FileRewriter::waitAllIdle());
    settle();
    EXPECT_EQ(snackText(), "");
    EXPECT_EQ(UserNotices::instance().take().size(), 1u);

    Json edited = *json_util::parse(backup);
    // With another volume the entry differs from the preset already in the library. Unchanged, it
    // would be counted as present and nothing would be imported.
    edited["data"]["volume"] = -3.5;
    dialogs.openReply = FilePickerPlatform::Reply::success(json_util::dumpBytes(edited));
    list().importPresets();
    ASSERT_TRUE(spinUntil([&] {
        // A progress text beginning with "Importing" can come first, so the wait goes on until a
        // different text is shown.
        const SnackBar* bar = SnackBar::current(&list());
        return bar && !bar->text().startsWith("Importing");
    }));
    EXPECT_EQ(snackText(), "Imported 1 preset; not saved to disk yet");
    EXPECT_EQ(SnackBar::current(&list())->kind(), SnackBar::Kind::Warning);
}

TEST_F(PresetListTest, ChangeChannelOffersThePresetModelsChannelsAndWritesTheChoice) {
    // Looks for a model with three channels by its properties, so the test does not depend on the
    // order of the device list. The lambda is called on the spot to keep the index const.
    const int lite = [&] {
        for (int i = 0; i < int(world.control().devices().size()); ++i)
            if (world.model(i).channelCount() == 3) return i;
        return -1;
    }();
    ASSERT_GE(lite, 0);
    // Looks for a model that numbers its channels, recognised by the first name being "1".
    const int mk2 = [&] {
        for (int i = 0; i < int(world.control().devices().size()); ++i)
            if (world.model(i).channelNames().value(0) == "1") return i;
        return -1;
    }();
    ASSERT_GE(mk2, 0);
    library({{"A", {presetOf(mk2, "Mine", 3), presetOf(lite, "Three", 1)}}});
    list();
    open(0);

    clickMenuOf(rowRect(0, 1));
    chooseMenu("Change Channel");
    auto* options = qobject_cast<OptionDialog*>(topDialog());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->titleLabel()->text(), "Select Channel");
    EXPECT_EQ(options->row(0)->text(), world.model(lite).channelNames().at(0));
    // Row indexes start at 0, so a null row 3 shows that a model with three channels is offered no
    // more than three.
    EXPECT_EQ(options->row(3), nullptr);
    options->cancelButton()->click();
    widget_events::flushDeletes();

    clickMenuOf(rowRect(0, 0));
    chooseMenu("Change Channel");
    options = qobject_cast<OptionDialog*>(topDialog());
    ASSERT_NE(options, nullptr);
    QStringList labels;
    // The loop ends at the first null row, so it collects exactly the options that the dialog
    // offers.
    for (int i = 0; options->row(i); ++i) labels << options->row(i)->text();
    EXPECT_EQ(labels, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    // The preset was made for channel 3 counted from 0, so the option labelled "4" is the one
    // already chosen.
    EXPECT_TRUE(options->row(3)->isChecked());
    EXPECT_EQ(options->confirmButton()->text(), "Change");
    // Option 5 is the one labelled "6". The file stores the index and not the label, hence the 5
    // checked below.
    options->choose(5);
    options->confirmButton()->click();
    settle();
    EXPECT_EQ(file()["Categories"][0]["presets"][0]["channel"], 5);
}

TEST_F(PresetListTest, ChangeCategoryMovesThePresetOrSaysWhyNot) {
    // Solo exists in both categories, so moving it must be refused, while Lead can go to Blues.
    library({{"Rock", {current("Lead"), current("Solo")}}, {"Blues", {current("Solo")}}});
    list();
    open(0);

    clickMenuOf(rowRect(0, 1));
    chooseMenu("Change Category");
    AppDialog* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "Change Preset Category");
    auto* field = dialog->findChild<QLineEdit*>();
    EXPECT_EQ(field->text(), "Rock");
    dialog->button("Change")->click();
    EXPECT_NE(topDialog(), nullptr);  // refused: its own category holds it
    field->setText("Blues");
    dialog->button("Change")->click();
    // The same dialog must still be on top: a refusal neither closes it nor opens another one over
    // it.
    EXPECT_EQ(topDialog(), dialog);  // refused: Blues holds a Solo
    dialog->button("Cancel")->click();
    widget_events::flushDeletes();

    clickMenuOf(rowRect(0, 0));
    chooseMenu("Change Category");
    dialog = topDialog();
    dialog->findChild<QLineEdit*>()->setText("Blues");
    dialog->button("Change")->click();
    settle();
    // The moved preset is put at the end of its new category, behind the Solo that was there.
    EXPECT_EQ(fileLayout(), (std::vector<std::vector<QString>>{{"Solo"}, {"Solo", "Lead"}}));

    // A category that does not exist: the dialog says so and stays, nothing created.
    open(0);
    // With Lead gone, row 0 of Rock is now Solo.
    clickMenuOf(rowRect(0, 0));
    chooseMenu("Change Category");
    dialog = topDialog();
    dialog->findChild<QLineEdit*>()->setText("Nowhere");
    dialog->button("Change")->click();
    settle();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(SnackBar::current(&list()));
    bool said = false;
    // The message may be in any of the dialog's labels, so all of them are searched.
    for (QLabel* l : dialog->findChildren<QLabel*>())
        said = said || l->text() == "There is no category with this name!";
    EXPECT_TRUE(said);
    EXPECT_EQ(categoryNames(), (std::vector<QString>{"Rock", "Blues"}));
}

TEST_F(PresetListTest, CancellingADialogChangesNothing) {
    library({{"A", {current("Lead")}}});
    list();
    open(0);
    settle();
    // The file's bytes are read after settling, so a write left over from the setup cannot be
    // mistaken for a change by one of the dialogs.
    const QByteArray before = readFileBytes(world.data.file("presets.json"));
    const struct {
        bool category;
        const char* entry;
    } entries[] = {{true, "Delete"},  {true, "Rename"},          {false, "Delete"},
                   {false, "Rename"}, {false, "Change Channel"}, {false, "Change Category"}};
    for (const auto& e : entries) {
        clickMenuOf(e.category ? categoryRect(0) : rowRect(0, 0));
        chooseMenu(e.entry);
        AppDialog* d = topDialog();
        ASSERT_NE(d, nullptr) << e.entry;
        d->button("Cancel")->click();
        // The cancelled dialog is really deleted here, so that the next round's topDialog() cannot
        // return it.
        widget_events::flushDeletes();
        settle();
    }
    // Comparing bytes is stricter than comparing names: it also catches a changed channel, a
    // changed uuid or a new field.
    EXPECT_EQ(readFileBytes(world.data.file("presets.json")), before);
}

// ---- drag and drop --------------------------------------------------------------------------

TEST_F(PresetListTest, ARowHeldAndDroppedOnTheThirdRowLandsSecond) {
    library({{"A", {current("p0"), current("p1"), current("p2"), current("p3")}},
             {"B", {current("q")}}});
    list();
    open(0);
    const QPoint from = rowRect(0, 0).center();
    widget_events::press(viewport(), from);
    // Stops one millisecond short of the hold time and then takes the last one, which pins the
    // moment at which a press becomes a drag.
    world.clock.advance(PresetTreeView::holdMs - 1);
    EXPECT_FALSE(view().isDragging());
    world.clock.advance(1);
    ASSERT_TRUE(view().isDragging());
    world.clock.advance(1);
    widget_events::move(viewport(), rowRect(0, 2).center());
    ASSERT_TRUE(model().placeholder().has_value());
    EXPECT_EQ(model().placeholder()->category, 0);
    // The placeholder names the row it stands before, counted in the old order. Before p2 means
    // that, once p0 has been taken out, p0 lands at position 1 between p1 and p2.
    EXPECT_EQ(model().placeholder()->before, 2);
    // The placeholder has moved the rows, so the rectangle is asked for again. The one used for
    // the move above would now be out of date.
    widget_events::release(viewport(), view().visualRect(model().presetIndex(0, 2)).center());
    EXPECT_FALSE(view().isDragging());
    EXPECT_FALSE(model().placeholder().has_value());
    EXPECT_EQ(fileLayout(), (std::vector<std::vector<QString>>{{"p1", "p0", "p2", "p3"}, {"q"}}));
    EXPECT_EQ(world.control().presetName(), "");  // a drag never loads
}

TEST_F(PresetListTest, RowDropsFollowTheDropRules) {
    struct Case {
        const char* name;
        int fromCategory, fromRow;
        // Computed from the fixture when called and not when the table is built, since the list
        // does not exist yet at that point.
        std::function<QPoint(PresetListTest&)> target;
        std::vector<std::vector<QString>> layout;
    };
    // A drop on a row inserts before that row, in either category. A drop on a category's title or
    // on the end target appends. The end target is the index one past the last preset.
    const std::vector<Case> cases = {
        {"onto the own end target",
         0,
         0,
         [](PresetListTest& t) {
             return t.view()
                 .visualRect(t.model().presetIndex(0, t.model().presetCount(0)))
                 .center();
         },
         {{"p1", "p2", "p0"}, {"q0"}}},
        {"onto a row of another category",
         0,
         2,
         [](PresetListTest& t) { return t.rowRect(1, 0).center(); },
         {{"p0", "p1"}, {"p2", "q0"}}},
        {"onto another category's title",
         0,
         1,
         [](PresetListTest& t) { return t.categoryRect(1).center(); },
         {{"p0", "p2"}, {"q0", "p1"}}},
        {"from below onto an upper row",
         0,
         2,
         [](PresetListTest& t) { return t.rowRect(0, 0).center(); },
         {{"p2", "p0", "p1"}, {"q0"}}},
    };
    for (const Case& c : cases) {
        // Each case changes the library, so it is written afresh and the list rebuilt; otherwise
        // the expected layouts would depend on the order of the cases.
        library({{"A", {current("p0"), current("p1"), current("p2")}}, {"B", {current("q0")}}});
        _list.reset();
        list();
        open(0);
        open(1);
        // The pointer's target is handed over as a function, because the rows shift once one of
        // them has been picked up.
        dragTo(rowRect(c.fromCategory, c.fromRow).center(), [&] { return c.target(*this); });
        EXPECT_EQ(fileLayout(), c.layout) << c.name;
    }
}

TEST_F(PresetListTest, ADropIntoACategoryHoldingTheSameNameIsRefused) {
    library({{"A", {current("Lead")}}, {"B", {current("Lead")}}});
    list();
    open(0);
    open(1);
    settle();
    // Read after settling and compared again at the end, so the test shows that the refused drop
    // did not even rewrite the file.
    const QByteArray before = readFileBytes(world.data.file("presets.json"));
    dragTo(rowRect(0, 0).center(), [&] { return rowRect(1, 0).center(); });
    EXPECT_EQ(snackText(), "Destination category contains preset with the same name!");
    EXPECT_EQ(SnackBar::current(&list())->kind(), SnackBar::Kind::Warning);
    settle();
    EXPECT_EQ(readFileBytes(world.data.file("presets.json")), before);
    // The warning leaves by itself. Four simulated seconds and the pending deletions are enough
    // for it to be gone.
    world.clock.advance(4000);
    widget_events::flushDeletes();
    EXPECT_EQ(snackText(), "");
}

TEST_F(PresetListTest, CategoryDropsLandBeforeTheTargetOrLast) {
    struct Case {
        int from;
        int target;  // -1: the end target
        std::vector<QString> order;
    };
    // Dropping A on C puts it before C, which gives B, A, C, D. Moving upwards works the same way:
    // D dropped on B gives A, D, B, C.
    const Case cases[] = {
        {0, 2, {"B", "A", "C", "D"}},
        {0, -1, {"B", "C", "D", "A"}},
        {3, 1, {"A", "D", "B", "C"}},
    };
    for (const Case& c : cases) {
        library({{"A", {}}, {"B", {}}, {"C", {}}, {"D", {}}});
        _list.reset();
        list();
        const QPoint from = categoryRect(c.from).center();
        widget_events::press(viewport(), from);
        world.clock.advance(PresetTreeView::holdMs + 1);
        ASSERT_TRUE(view().isDragging());
        // The index one past the last category is the end target, the only place from which a
        // category can be dropped behind all others.
        const QModelIndex targetIndex = c.target < 0
                                            ? model().categoryIndex(model().categoryCount())
                                            : model().categoryIndex(c.target);
        widget_events::move(viewport(), view().visualRect(targetIndex).center());
        // The same target is looked up again, because the move may have shifted the titles and the
        // release has to hit the target where it is now.
        const QModelIndex again = c.target < 0 ? model().categoryIndex(model().categoryCount())
                                               : model().categoryIndex(c.target);
        widget_events::release(viewport(), view().visualRect(again).center());
        settle();
        EXPECT_EQ(categoryNames(), c.order) << c.from << "->" << c.target;
    }
}

TEST_F(PresetListTest, APressReleasedBeforeTheHoldIsAClickAndAMovedPressIsNeither) {
    library({{"A", {current("p0"), current("p1")}}});
    list();
    open(0);
    const QPoint from = rowRect(0, 0).center();
    widget_events::press(viewport(), from);
    // Moves 30 pixels before the hold time is over, which makes the press a scroll. It may then
    // neither start a drag nor load the preset on release.
    widget_events::move(viewport(), from + QPoint(0, 30));
    world.clock.advance(PresetTreeView::holdMs);
    EXPECT_FALSE(view().isDragging());
    widget_events::release(viewport(), from + QPoint(0, 30));
    EXPECT_EQ(world.control().presetName(), "");

    widget_events::press(viewport(), from);
    // Still short of the hold time, so the release counts as a click.
    world.clock.advance(100);
    widget_events::release(viewport(), from);
    EXPECT_EQ(world.control().presetName(), "p0");
}

// ---- state across rebuilds and tabs ------------------------------------------------------

TEST_F(PresetListTest, OpenCategoriesStayOpenAcrossRebuildsAndTabChanges) {
    library({{"A", {current("a")}}, {"B", {current("b")}}});
    // Declared before the list is made, as the options hand the list a pointer to it.
    TabVisibilityEventHandler handler;
    PresetList::Options options;
    options.visibilityHandler = &handler;
    _list = std::make_unique<PresetList>(options);
    _list->resize(480, 800);
    _list->show();
    open(1);
    // Adds a preset to the closed category, which rebuilds the rows. The open state has to survive
    // for B and must not pass to A.
    lib().savePreset(current("new"), "new", "A");
    settle();
    EXPECT_EQ(model().presetCount(0), 2);
    EXPECT_TRUE(view().isExpanded(model().categoryIndex(1)));
    EXPECT_FALSE(view().isExpanded(model().categoryIndex(0)));

    // Hidden, the list follows nothing; shown again, it catches up at once.
    handler.onDeselect();
    EXPECT_FALSE(_list->listening());
    // Puts B before A while the tab is hidden. The model still naming A first shows that the list
    // does not work in the background.
    lib().reorderCategories(1, 0);
    settle();
    EXPECT_EQ(model().categoryName(0), "A");
    // A preset is loaded straight into the device while nobody listens, so the highlight is the
    // second thing to catch up on when the tab is selected.
    world.control().device().presetFromJson(lib().findPreset("b", "B")->map());
    handler.onSelect();
    EXPECT_TRUE(_list->listening());
    EXPECT_EQ(model().categoryName(0), "B");
    // B is now at index 0 and still open, so the open state follows the category and not its
    // position.
    EXPECT_TRUE(view().isExpanded(model().categoryIndex(0)));
    EXPECT_TRUE(itemOf(model(), model().presetIndex(0, 0), world.control().device()).loaded);
    // The list holds a pointer to the handler on this test's stack, so it must be destroyed before
    // the handler goes out of scope.
    _list.reset();
}

TEST_F(PresetListTest, ARebuildKeepsTheScrollPosition) {
    std::vector<Json> many;
    for (int i = 0; i < 40; ++i) many.push_back(current(QString("p%1").arg(i, 2, 10, QChar('0'))));
    library({{"A", many}});
    list(QSize(480, 600));
    open(0);
    QScrollBar* bar = view().verticalScrollBar();
    // Ten pixels short of the end, a position that a rebuild would not reach by jumping to the top
    // or to the bottom.
    bar->setValue(bar->maximum() - 10);
    const int before = bar->value();
    // Guards the setup: with little to scroll, keeping the position would prove nothing.
    ASSERT_GT(before, 1000);
    // Loading a preset moves the highlight and so makes the list rebuild its rows; the scroll bar
    // must not show it.
    clickRow(0, 35);
    EXPECT_EQ(world.control().presetName(), "p35");
    EXPECT_EQ(bar->value(), before);
}

TEST_F(PresetListTest, APressThatMovesAtOnceScrollsTheListInsteadOfPickingARowUp) {
    std::vector<Json> many;
    for (int i = 0; i < 40; ++i) many.push_back(current(QString("p%1").arg(i)));
    library({{"A", many}});
    list(QSize(480, 600));
    open(0);
    QScrollBar* bar = view().verticalScrollBar();
    const QPoint from = rowRect(0, 5).center();
    widget_events::press(viewport(), from);
    // The first move breaks the hold and starts the scroll. The second brings the pointer to 120
    // pixels above the start.
    widget_events::move(viewport(), from - QPoint(0, 20));
    widget_events::move(viewport(), from - QPoint(0, 120));
    world.clock.advance(PresetTreeView::holdMs + 1);
    EXPECT_FALSE(view().isDragging());
    widget_events::release(viewport(), from - QPoint(0, 120));
    // The whole way from the press counts, the first 20 pixels included, so the content stays
    // under the pointer.
    EXPECT_EQ(bar->value(), 120);
    EXPECT_EQ(world.control().presetName(), "");
    // The order in the file is unchanged, so no row was dropped along the way.
    EXPECT_EQ(fileLayout().front().front(), "p0");
}

// ---- backup and restore -------------------------------------------------------------------

TEST_F(PresetListTest, BackupsHoldTheLibraryACategoryOrOnePreset) {
    // The category's name contains a slash, which may not end up in a file name. It becomes an
    // underscore there, while the data inside keeps the true name.
    library({{"Rock/Live", {current("Lead"), current("Solo")}}, {"Blues", {current("Slow")}}});
    list();
    open(0);

    list().menuButton()->click();
    chooseMenu("Backup All");
    clickMenuOf(categoryRect(0));
    chooseMenu("Backup Category");
    clickMenuOf(rowRect(0, 1));
    chooseMenu("Backup Preset");
    ASSERT_EQ(dialogs.saved.size(), size_t(3));

    EXPECT_EQ(dialogs.saved[0].name, "Backup.nuxpreset");
    EXPECT_EQ(dialogs.saved[1].name, "Rock_Live.nuxpreset");
    EXPECT_EQ(dialogs.saved[2].name, "Solo.nuxpreset");
    for (const auto& s : dialogs.saved) EXPECT_EQ(s.mime, "application/octet-stream");
    const Json all = *json_util::parse(dialogs.saved[0].data);
    EXPECT_EQ(all["type"], "preset-multiple");
    // A backup of several presets is a flat list in library order, each entry naming its category:
    // two from Rock/Live and then Slow, at index 2, from Blues.
    ASSERT_EQ(all["data"].size(), size_t(3));
    EXPECT_EQ(all["data"][2]["category"], "Blues");
    const Json category = *json_util::parse(dialogs.saved[1].data);
    EXPECT_EQ(category["data"].size(), size_t(2));
    EXPECT_EQ(category["data"][0]["category"], "Rock/Live");
    const Json one = *json_util::parse(dialogs.saved[2].data);
    EXPECT_EQ(one["type"], "preset-single");
    EXPECT_EQ(one["data"]["name"], "Solo");

    // An empty category cannot be backed up.
    library({{"Empty", {}}});
    _list.reset();
    list();
    clickMenuOf(categoryRect(0));
    chooseMenu("Backup Category");
    EXPECT_EQ(snackText(), "Cannot export empty category!");
    // Still the three from above, so the refused backup did not reach the save dialog.
    EXPECT_EQ(dialogs.saved.size(), size_t(3));
}

// A backup over the 16 MiB a restore reads would be a file that gives nothing back: it is
// not saved, and the window says how big it would be. The size counts UTF-8 bytes.
TEST_F(PresetListTest, ABackupARestoreWouldRefuseIsNotSavedAndSaysWhy) {
    list();
    struct Row {
        const char* name;
        QString text;
        bool saved;
    };
    // Taken from the storage class, so the rows test the same limit that a restore applies.
    const qsizetype limit = PresetsStorage::kMaxBackupBytes;
    const Row rows[] = {
        {"just at the limit", QString(limit, QLatin1Char('a')), true},
        {"one byte over", QString(limit + 1, QLatin1Char('a')), false},
        // 6 MiB characters of two bytes each: 12 MiB, under the limit
        {"two-byte characters under it", QString(limit * 3 / 8, QChar(0xE9)), true},
        // 6 MiB characters of three bytes each: 18 MiB
        {"three-byte characters over it", QString(limit * 3 / 8, QChar(0x20AC)), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.saved.clear();
        // Removes the bar of the previous row. Deleting null is harmless, and afterwards any bar
        // found belongs to this row.
        delete SnackBar::current(&list());
        PresetListMethods::saveBackup("Backup.nuxpreset", row.text, &list(), " Hint.");
        EXPECT_EQ(dialogs.saved.size(), size_t(row.saved ? 1 : 0));
        // Each row ends in one of two ways: a file and no bar, or a bar and no file.
        EXPECT_EQ(SnackBar::current(&list()) != nullptr, !row.saved);
    }
    // The text left over is that of the last row: 6 Mi characters of three bytes make 18.0 MiB,
    // and the caller's hint follows the sentence.
    EXPECT_EQ(snackText(),
              "Backup not saved: it would be 18.0 MiB, over the 16 MiB a restore reads. Hint.");
    EXPECT_EQ(SnackBar::current(&list())->kind(), SnackBar::Kind::Error);
}

// The library's backup goes through that rule; what fits is saved as before.
TEST_F(PresetListTest, TheLibraryBackupOverTheLimitSaysToBackUpACategoryAtATime) {
    // Two presets of 8.5 MiB: the library's backup does not fit, a small category does.
    const auto big = [&](const QString& name) {
        Json p = current(name);
        // 17 times 512 KiB is 8.5 MiB in a single extra field. Both presets together give the 17.0
        // MiB named in the message, so the field has to be carried into the backup.
        p["note"] = std::string(17 * 512 * 1024, 'n');
        return p;
    };
    library({{"Rock", {big("Lead"), big("Solo")}}, {"Blues", {current("Slow")}}});
    list();

    list().menuButton()->click();
    chooseMenu("Backup All");
    EXPECT_EQ(snackText(),
              "Backup not saved: it would be 17.0 MiB, over the 16 MiB a restore reads. Back "
              "up one category at a time.");
    EXPECT_TRUE(dialogs.saved.empty());
    // The second category holds only the small preset, so its backup fits although the library's
    // does not.
    clickMenuOf(categoryRect(1));
    chooseMenu("Backup Category");
    ASSERT_EQ(dialogs.saved.size(), size_t(1));
    EXPECT_EQ(dialogs.saved[0].name, "Blues.nuxpreset");
}

// A backup that cannot be written says so, with the reason; a cancelled one says nothing.
TEST_F(PresetListTest, ABackupThatCannotBeWrittenSaysWhy) {
    library({{"Rock", {current("Lead")}}});
    list();
    open(0);
    // Returns the three ways of starting a backup as functions, so that each of them is put
    // through the same two endings.
    const auto backups = [&] {
        return std::vector<std::function<void()>>{[&] {
                                                      list().menuButton()->click();
                                                      chooseMenu("Backup All");
                                                  },
                                                  [&] {
                                                      clickMenuOf(categoryRect(0));
                                                      chooseMenu("Backup Category");
                                                  },
                                                  [&] {
                                                      clickMenuOf(rowRect(0, 0));
                                                      chooseMenu("Backup Preset");
                                                  }};
    };
    for (const auto& backup : backups()) {
        // Clears the bar of the previous step, so the one examined next was caused by this backup.
        delete SnackBar::current(&list());
        dialogs.saveReply = FileSaveChannel::Reply::platformError("Permission denied");
        backup();
        ASSERT_TRUE(SnackBar::current(&list()));
        EXPECT_EQ(snackText(), "Error saving file: Permission denied");
        EXPECT_EQ(SnackBar::current(&list())->kind(), SnackBar::Kind::Error);

        delete SnackBar::current(&list());
        dialogs.saveReply = FileSaveChannel::Reply::success(std::nullopt);  // cancelled
        backup();
        EXPECT_FALSE(SnackBar::current(&list()));
    }
}

TEST_F(PresetListTest, RestoringCountsWhatIsAddedAndMarksItNew) {
    library({{"Rock", {current("Lead")}}});
    list();
    list().menuButton()->click();
    chooseMenu("Backup All");
    ASSERT_EQ(dialogs.saved.size(), size_t(1));
    const QByteArray backup = dialogs.saved[0].data;

    // Runs one restore from the menu with the given bytes as the chosen file and returns the text
    // shown at the end. The old bar is deleted first; otherwise the wait could be satisfied by the
    // result of the restore before.
    auto restore = [&](const QByteArray& bytes) {
        delete SnackBar::current(&list());
        dialogs.openReply = FilePickerPlatform::Reply::success(bytes);
        list().menuButton()->click();
        chooseMenu("Restore");
        // The text is read off the event loop; the restore tells when it is done.
        EXPECT_TRUE(spinUntil([&] {
            const SnackBar* bar = SnackBar::current(&list());
            return bar && !bar->text().startsWith("Importing");
        }));
        settle();
        return snackText();
    };
    // The library holds the whole file: a success, though nothing was added.
    EXPECT_EQ(restore(backup), "No preset imported; 1 preset already in the library");
    EXPECT_EQ(SnackBar::current(&list())->kind(), SnackBar::Kind::Success);

    Json single = *json_util::parse(lib().presetToJson("Rock", "Lead")->toUtf8());
    // The same name with different content is no duplicate, so the preset is added under the next
    // free number, "Lead (1)".
    single["data"]["volume"] = -5.5;
    EXPECT_EQ(restore(json_util::dumpBytes(single)), "Imported 1 preset");
    EXPECT_EQ(fileLayout(), (std::vector<std::vector<QString>>{{"Lead", "Lead (1)"}}));
    EXPECT_EQ(file()["Categories"][0]["presets"][1]["new"], true);
    open(0);
    EXPECT_TRUE(itemOf(model(), model().presetIndex(0, 1), world.control().device()).isNew);

    // The same backup again finds its copy and adds nothing.
    EXPECT_EQ(restore(json_util::dumpBytes(single)),
              "No preset imported; 1 preset already in the library");
    EXPECT_EQ(fileLayout(), (std::vector<std::vector<QString>>{{"Lead", "Lead (1)"}}));

    // A restore that leaves some of the file out is no success.
    for (int i = 2; i <= 999; ++i) {
        // With "Lead (1)" already there, this fills the numbers 2 to 999. Each copy gets its own
        // volume, so none of them equals the entry restored below.
        Json taken = lib().findPreset("Lead", "Rock")->copyMap();
        taken["volume"] = double(i);
        lib().savePreset(taken, QStringLiteral("Lead (%1)").arg(i), "Rock");
    }
    Json partly = *json_util::parse(lib().presetsToJson("Rock")->toUtf8());
    // Two copies of the first entry. The first stays a Lead with new content and finds no number
    // free, so it is skipped. The second becomes Solo, which is a free name, and is imported.
    Json entries = Json::array({partly["data"][0], partly["data"][0]});
    entries[0]["volume"] = -7.5;
    entries[1]["name"] = "Solo";
    entries[1]["volume"] = -8.5;
    partly["data"] = entries;
    EXPECT_EQ(restore(json_util::dumpBytes(partly)),
              "Imported 1 preset; 1 preset skipped: all 999 numbered names taken");
    EXPECT_EQ(SnackBar::current(&list())->kind(), SnackBar::Kind::Warning);

    // Entries that cannot be read cost only themselves, and are named.
    Json three = *json_util::parse(lib().presetToJson("Rock", "Lead")->toUtf8());
    Json entry = three["data"];
    three = {{"type", "preset-multiple"}, {"data", Json::array()}};
    for (const char* name : {"Verse", "Bridge", "Outro"}) {
        entry["name"] = name;
        // The size grows with each entry, so the volumes are -9.5, -10.5 and -11.5. Each value
        // occurs once, which lets the text replacement below find Bridge alone.
        entry["volume"] = -9.5 - double(three["data"].size());
        three["data"].push_back(entry);
    }
    // An entry that is no object. It has no name to report, so the message calls it by its place,
    // the fourth counted from 1.
    three["data"].push_back(Json::array({1, 2}));
    std::string text = json_util::dump(three);
    const size_t at = text.find(R"("volume":-10.5)");
    ASSERT_NE(at, std::string::npos);
    // 1e400 is beyond the largest double, about 1.8e308. It cannot be put into the Json value as a
    // number, so it is written into the finished text.
    text.replace(at, std::string(R"("volume":-10.5)").size(), R"("volume":1e400)");
    EXPECT_EQ(restore(QByteArray::fromStdString(text)),
              "Imported 2 presets; 2 presets could not be read: “Bridge”, “entry 4”");
    EXPECT_EQ(SnackBar::current(&list())->kind(), SnackBar::Kind::Warning);
    // Verse stands before the bad entry and Outro behind it. Both arriving shows that reading goes
    // on after an entry has failed.
    const std::vector<QString> rock = fileLayout().at(0);
    EXPECT_NE(std::find(rock.begin(), rock.end(), "Verse"), rock.end());
    EXPECT_NE(std::find(rock.begin(), rock.end(), "Outro"), rock.end());
    EXPECT_EQ(std::find(rock.begin(), rock.end(), "Bridge"), rock.end());
}

TEST_F(PresetListTest, RestoreRefusesWhatIsNoPresetFileAndImportsNothing) {
    library({{"Rock", {current("Lead")}}});
    list();
    settle();
    const QByteArray before = readFileBytes(world.data.file("presets.json"));
    Json good = *json_util::parse(lib().presetsToJson("")->toUtf8());
    // Renamed so that the entry is new to the library. If the file with the unknown type were
    // imported after all, the file comparison at the end would show it.
    good["data"][0]["name"] = "Fresh";
    Json unknownType = good;
    unknownType["type"] = "preset-everything";
    const QString notValid = "The selected file is not a valid preset file!";
    const struct {
        const char* name;
        QByteArray bytes;
        QString said;
    } cases[] = {
        {"not JSON", "hello, world", notValid},
        {"no type", R"({"data": []})", notValid},
        {"unknown type", json_util::dumpBytes(unknownType), notValid},
        {"invalid UTF-8", QByteArray("{\"type\":\"preset-single\",\"data\":{\"name\":\"\xff\"}}"),
         notValid},
        // Too large is told as such, with its size.
        {"too large", QByteArray(PresetsStorage::kMaxBackupBytes + 1, ' '),
         "The selected file is too large to restore: it is 1 byte over the 16 MiB a restore "
         "reads."},
    };
    for (const auto& c : cases) {
        dialogs.openReply = FilePickerPlatform::Reply::success(c.bytes);
        list().importPresets();
        // The answer comes later, through the event loop, so the dialog is awaited. The name is
        // added to the message because this check does not stop the loop.
        EXPECT_TRUE(spinUntil([&] { return topDialog() != nullptr; })) << c.name;
        settle();
        AppDialog* error = topDialog();
        ASSERT_NE(error, nullptr) << c.name;
        EXPECT_EQ(error->titleLabel()->text(), "Error") << c.name;
        QStringList texts;
        for (QLabel* label : error->findChildren<QLabel*>()) texts << label->text();
        EXPECT_TRUE(texts.contains(c.said)) << c.name << ": " << texts.join("|").toStdString();
        // Closes the error dialog and lets it be deleted before the next case, which waits for a
        // dialog to appear and would otherwise find this one.
        error->closeThen(nullptr);
        widget_events::flushDeletes();
    }
    EXPECT_EQ(readFileBytes(world.data.file("presets.json")), before);

    // Cancelling the open dialog says nothing.
    dialogs.openReply = FilePickerPlatform::Reply::success(std::nullopt);
    list().importPresets();
    settle();
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_EQ(snackText(), "");
}

// ---- the jam-track notice -------------------------------------------------------------------

TEST_F(PresetListTest, APlayingTrackWithPresetEventsCoversTheListUntilBypassed) {
    library({{"A", {current("x")}}});
    bool playing = false;
    bool bypassed = false;
    std::function<void()> bypass;
    auto& hooks = JamTrackPresetHooks::instance();
    // The hook answers from two local flags, so the test plays the part of the jam-track player by
    // setting them.
    hooks.presetChangesDriven = [&] { return playing && !bypassed; };
    hooks.createNotice = [&](QWidget* covered, std::function<void()> onBypass) {
        bypass = [&bypassed, onBypass] {
            // The flag has to change before the list is told, because the list asks the hook again
            // to decide whether the notice is still needed.
            bypassed = true;
            onBypass();
        };
        auto* w = new QWidget(covered);
        w->setObjectName("Notice");
        return w;
    };
    PresetList& l = list();
    EXPECT_EQ(l.notice(), nullptr);
    playing = true;
    // Changing the flag alone has no effect on the list; the notification is what makes it ask the
    // hook.
    hooks.notifyPlayerChanged();
    ASSERT_NE(l.notice(), nullptr);
    EXPECT_EQ(l.notice()->geometry(), l.rect());
    EXPECT_TRUE(l.notice()->isVisible());
    bypass();
    EXPECT_EQ(l.notice(), nullptr);

    // The picker never shows it.
    bypassed = false;
    // The track counts as driving the presets again, so a normal list would show the notice. Only
    // the simplified option keeps it away here.
    PresetList::Options picker;
    picker.simplified = true;
    PresetList simple(picker);
    EXPECT_EQ(simple.notice(), nullptr);
}

// Under the jam-track notice the list is out of the keyboard's reach as the editor is:
// no Tab stop in it, no key that loads, deletes or renames a preset the track drives.
// What the notice blurs follows the list: a preset loaded under it moves the highlight.
TEST_F(PresetListTest, UnderTheJamTrackNoticeNoKeyReachesTheListAndItsPictureFollowsIt) {
    // With a connected amplifier a preset loaded by mistake would show up as written messages,
    // which makes the empty list further down meaningful.
    world.addAmpFor(currentIndex());
    world.connectAndSettle();
    library({{"Live", {current("Clean"), current("Lead", 1)}}});
    bool playing = false;
    bool bypassed = false;
    auto& hooks = JamTrackPresetHooks::instance();
    hooks.presetChangesDriven = [&] { return playing && !bypassed; };
    hooks.createNotice = [&](QWidget* covered, std::function<void()> onBypass) -> QWidget* {
        // The real notice is used this time, since the test is about its button, its focus and the
        // picture it takes of the list.
        return new TrackEventsBlockInfo(covered, [&bypassed, onBypass] {
            bypassed = true;
            onBypass();
        });
    };
    PresetList& l = list();
    // Key events and focusWidget() need an active window, which the test has to set itself.
    QApplication::setActiveWindow(&l);
    l.window()->setAttribute(Qt::WA_KeyboardFocusChange);
    open(0);
    view().setFocus(Qt::TabFocusReason);
    // The mark is put on a preset's row, so Return would load it if the key still reached the
    // view.
    view().setCurrentIndex(model().presetIndex(0, 1));

    playing = true;
    hooks.notifyPlayerChanged();
    auto* notice = qobject_cast<TrackEventsBlockInfo*>(l.notice());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), notice->bypassButton()) << "the focus leaves the list";
    // A round of Tab and one of Shift+Tab stop at the notice's button only.
    for (Qt::KeyboardModifiers m : {Qt::NoModifier, Qt::ShiftModifier}) {
        for (int i = 0; i < 6; ++i) {
            // The focused widget is looked up before each key press, so the keys follow the focus
            // wherever the last one took it.
            QTest::keyClick(QApplication::focusWidget(), m ? Qt::Key_Backtab : Qt::Key_Tab, m);
            QWidget* f = QApplication::focusWidget();
            // Leaving the list altogether is allowed. What may not happen is a stop at another
            // widget inside it.
            EXPECT_TRUE(f == notice->bypassButton() || !l.isAncestorOf(f))
                << f->metaObject()->className() << " " << f->accessibleName().toStdString();
        }
    }
    // The keys that loaded a preset and opened a row's menu do nothing.
    world.clearWritten();
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Menu})
        QTest::keyClick(QApplication::focusWidget(), k);
    world.clock.advance(200);
    EXPECT_EQ(world.written().size(), 0u);
    EXPECT_EQ(l.openMenu(), nullptr);
    EXPECT_TRUE(world.control().presetName().isEmpty());
    // Nor do a pointer's clicks on the header's buttons.
    EXPECT_FALSE(l.searchButton()->isEnabled());
    EXPECT_FALSE(l.menuButton()->isEnabled());

    // The track loads a preset: the picture shows the list as it is now, once settled.
    world.clock.advance(TrackEventsBlockInfo::regrabDelayMs);
    QApplication::processEvents();
    const QImage before = notice->backdrop().toImage();
    ASSERT_FALSE(before.isNull());
    // Loads through the device, as a track does, and not through the list, which cannot be
    // operated at this point.
    world.control().device().presetFromJson(current("Lead", 1));
    QApplication::processEvents();
    world.clock.advance(TrackEventsBlockInfo::regrabDelayMs);
    EXPECT_NE(notice->backdrop().toImage(), before) << "the highlight moved under the notice";

    // Bypass gives the list back to the keyboard.
    QTest::keyClick(notice->bypassButton(), Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(l.notice(), nullptr);
    EXPECT_TRUE(view().isEnabled());
    view().setFocus(Qt::TabFocusReason);
    view().setCurrentIndex(model().presetIndex(0, 0));
    world.clearWritten();
    // The same key that did nothing under the notice now loads the row with the mark.
    QTest::keyClick(&view(), Qt::Key_Return);
    world.clock.advance(200);
    EXPECT_EQ(world.control().presetName(), "Clean");
}

// Without a pointer: Tab reaches the list, the arrows walk its rows, Right opens a
// category, Enter loads the preset the mark is on.
TEST_F(PresetListTest, TheKeyboardAloneOpensACategoryAndLoadsAPreset) {
    world.addAmpFor(currentIndex());
    world.connectAndSettle();
    library({{"Live", {current("Clean"), current("Lead", 1)}}});
    PresetList& l = list();
    QApplication::setActiveWindow(&l);
    ASSERT_TRUE(view().focusPolicy() & Qt::TabFocus);
    view().setFocus(Qt::TabFocusReason);
    l.window()->setAttribute(Qt::WA_KeyboardFocusChange);
    // The view has to place its mark by itself when it gets the focus; without a current row the
    // arrow keys would have no starting point.
    ASSERT_EQ(view().currentIndex(), model().categoryIndex(0)) << "the first row to start on";
    EXPECT_TRUE(FocusMark::shown(&view()));

    QTest::keyClick(&view(), Qt::Key_Right);
    EXPECT_TRUE(view().isExpanded(model().categoryIndex(0)));
    // From the category's title the first Down reaches Clean and the second reaches Lead, which is
    // possible only because Right opened the category.
    QTest::keyClick(&view(), Qt::Key_Down);
    QTest::keyClick(&view(), Qt::Key_Down);
    ASSERT_EQ(view().currentIndex(), model().presetIndex(0, 1));
    world.clearWritten();
    QTest::keyClick(&view(), Qt::Key_Return);
    world.clock.advance(200);
    EXPECT_EQ(world.control().presetName(), "Lead");
    // Lead was made for channel 1, so the load also had to switch the channel.
    EXPECT_EQ(world.control().device().selectedChannel(), 1);
    EXPECT_GT(world.written().size(), size_t(10)) << "the preset went out";
    // The list is built anew for the loaded preset; the mark stays on its row.
    QCoreApplication::processEvents();
    // Indexes do not outlive a rebuild by themselves, so the mark has to be set again on the same
    // preset. If it went back to the top, the next arrow key would start from the wrong row.
    EXPECT_EQ(view().currentIndex(), model().presetIndex(0, 1));

    // Left closes the category the way a click does; the list keeps it closed.
    QTest::keyClick(&view(), Qt::Key_Up);
    QTest::keyClick(&view(), Qt::Key_Up);
    QTest::keyClick(&view(), Qt::Key_Left);
    EXPECT_FALSE(view().isExpanded(model().categoryIndex(0)));
}
