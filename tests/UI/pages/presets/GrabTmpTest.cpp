/*
 * Renders the preset list, its menu and two dialogs in various states and writes the pictures to
 * /tmp for a person to look at; it checks nothing itself. Its one test carries the DISABLED_
 * prefix, so GoogleTest skips it unless disabled tests are asked for.
 */
#include "UI/pages/presets/PresetListWorld.h"
#include "UI/popups/SelectPresetDialog.h"
#include "UI/popups/ChangeCategoryDialog.h"
#include "UI/theme/AppTheme.h"
#include "UI/theme/AppColors.h"
#include <QMenu>

TEST_F(PresetListTest, DISABLED_Grab) {
    // The theme belongs to the whole application, so one call per process is enough even when the
    // test is repeated.
    static bool themed = false;
    if (!themed) { AppTheme::apply(*qApp); themed = true; }
    Json imported = current("Imported Crunch", 1);
    imported["new"] = true;
    Json v1 = current("Old firmware", 2);
    v1["version"] = 1;
    Json off = current("Gate off", 3);
    library({{"Rock", {current("Lead", 0), imported, v1, off, presetOf(1, "Rodu Vod preset", 2), presetOf(4, "Twenty forty", 1), current("A preset with a really very long name that should be cut", 4)}},
             {"Blues", {current("Slow", 5)}}, {"Empty category", {}}});
    // Names the preset Lead as the loaded one, so that the pictures include its highlight.
    world.control().setPresetUuid("u-Lead");
    for (QSize size : {QSize(360, 640), QSize(900, 700)}) {
        _list.reset();
        list(size);
        open(0);
        QCoreApplication::processEvents();
        list().grab().save(QString("/tmp/wt16-list-%1.png").arg(size.width()));
    }
    // drag in progress
    widget_events::press(viewport(), rowRect(0, 0).center());
    world.clock.advance(PresetTreeView::holdMs);
    widget_events::move(viewport(), rowRect(0, 2).center());
    widget_events::move(viewport(), rowRect(0, 2).center() + QPoint(0, 10));
    list().grab().save("/tmp/wt16-drag.png");
    // The drag is cancelled before the release. A drop would reorder the library, and the later
    // pictures would no longer show the order set up above.
    view().cancelDrag();
    widget_events::release(viewport(), rowRect(0, 2).center());
    widget_events::press(viewport(), categoryRect(1).center());
    world.clock.advance(PresetTreeView::holdMs);
    widget_events::move(viewport(), categoryRect(0).center());
    list().grab().save("/tmp/wt16-dragcat.png");
    view().cancelDrag();
    widget_events::release(viewport(), categoryRect(0).center());
    list().setSearching(true);
    list().searchText()->setText("e");
    list().grab().save("/tmp/wt16-search.png");
    list().searchText()->setText("zzz");
    list().grab().save("/tmp/wt16-noresults.png");
    list().setSearching(false);
    clickMenuOf(rowRect(0, 0));
    if (QMenu* m = list().openMenu()) m->grab().save("/tmp/wt16-menu.png");
    list().openMenu()->close();
    auto* d = new ChangeCategoryDialog("Rock", AppColors::hint, "Lead", nullptr);
    AppDialog* dd = d->buildDialog(&list());
    dd->present();
    dd->grab().save("/tmp/wt16-changecat.png");
    dd->closeThen(nullptr);
    AppDialog* sp = SelectPresetDialog::buildDialog(&list(), true, nullptr);
    QCoreApplication::processEvents();
    sp->grab().save("/tmp/wt16-select.png");
    sp->closeThen(nullptr);
    // Empties the library before a new list is built for the last picture.
    library({});
    _list.reset();
    list(QSize(360, 640)).grab().save("/tmp/wt16-empty.png");
}
