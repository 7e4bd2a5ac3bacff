#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <memory>
#include <vector>

#include "UI/WidgetEvents.h"
#include "UI/pages/presets/JamTrackPresetHooks.h"
#include "UI/pages/presets/PresetList.h"
#include "UI/pages/presets/PresetTreeModel.h"
#include "UI/pages/presets/PresetTreeView.h"
#include "UI/popups/AppDialog.h"
#include "UI/utils/ViewStateBucket.h"
#include "UI/widgets/common/SnackBar.h"
#include "platform/FileRewriter.h"
#include "platform/PresetsStorage.h"
#include "platform/StoredPreset.h"
#include "support/DataFiles.h"
#include "support/EventLoopWait.h"
#include "support/FakeFileDialogs.h"
#include "support/SimulatedAmpWorld.h"

// A world for the preset list: virtual time, a temporary data folder with a library
// written to "presets.json", the simulated amplifier, the fake file dialogs, and no
// jam-track side.
class PresetListTest : public ::testing::Test {
public:
    PresetListTest() {
        ViewStateBucket::global().clear();
        JamTrackPresetHooks::instance().reset();
        PresetsStorage::resetForTests();
    }
    ~PresetListTest() override {
        _list.reset();
        for (AppDialog* d : openDialogs()) d->closeThen(nullptr);
        widget_events::flushDeletes();
        FileRewriter::waitAllIdle();
        PresetsStorage::resetForTests();
        JamTrackPresetHooks::instance().reset();
    }

    // ---- the library ----
    // A preset map of a model (index in the device control's list), named.
    Json presetOf(int modelIndex, const QString& name, int channel = 0) {
        Json p = world.model(modelIndex).presetToJson();
        p["channel"] = channel;
        p["name"] = name.toStdString();
        p["uuid"] = ("u-" + name).toStdString();
        return p;
    }
    Json current(const QString& name, int channel = 0) {
        return presetOf(currentIndex(), name, channel);
    }
    int currentIndex() { return world.control().deviceIndex(); }

    struct Category {
        QString name;
        std::vector<Json> presets;
    };
    // Writes the library file and loads it.
    PresetsStorage& library(const std::vector<Category>& categories) {
        Json lib = {{"Version", 2}, {"Categories", Json::array()}};
        for (const Category& c : categories) {
            Json cat = {{"name", c.name.toStdString()},
                        {"uuid", ("cat-" + c.name).toStdString()},
                        {"presets", Json::array()}};
            for (const Json& p : c.presets) cat["presets"].push_back(p);
            lib["Categories"].push_back(cat);
        }
        // A new file, not the old one written over: the library loaded before may still
        // hold the old one mapped, and the system holds back writers in place until then.
        QFile::remove(world.data.file("presets.json"));
        writeFileBytes(world.data.file("presets.json"), json_util::dumpBytes(lib));
        return reloadLibrary();
    }
    PresetsStorage& reloadLibrary() {
        PresetsStorage::resetForTests();
        PresetsStorage& s = PresetsStorage::instance();
        bool done = false;
        s.init([&] { done = true; });
        EXPECT_TRUE(spinUntil([&] { return done; }));
        return s;
    }
    PresetsStorage& lib() { return PresetsStorage::instance(); }
    // Lets the library's writes finish and their notifications arrive.
    void settle() {
        EXPECT_TRUE(FileRewriter::waitAllIdle());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    Json file() {
        settle();
        return readFileJson(world.data.file("presets.json"));
    }
    // Names per category as the file holds them.
    std::vector<std::vector<QString>> fileLayout() {
        std::vector<std::vector<QString>> out;
        const Json f = file();
        for (const Json& c : f["Categories"]) {
            out.emplace_back();
            for (const Json& p : c["presets"])
                out.back().push_back(QString::fromStdString(p["name"]));
        }
        return out;
    }
    std::vector<QString> categoryNames() {
        std::vector<QString> out;
        for (const auto& c : lib().categories()) out.push_back(c->name());
        return out;
    }

    // ---- the list ----
    PresetList& list(QSize size = QSize(480, 800)) {
        if (!_list) {
            _list = std::make_unique<PresetList>(PresetList::Options{});
            _list->resize(size);
            _list->show();
        }
        return *_list;
    }
    PresetTreeModel& model() { return *_list->model(); }
    PresetTreeView& view() { return *_list->view(); }
    QWidget* viewport() { return view().viewport(); }

    // Opens a category (by a click on its title) when it is closed.
    void open(int category) {
        if (!view().isExpanded(model().categoryIndex(category)))
            clickAt(categoryRect(category).center());
    }
    QRect categoryRect(int category) { return view().visualRect(model().categoryIndex(category)); }
    QRect rowRect(int category, int row) {
        return view().visualRect(model().presetIndex(category, row));
    }
    QRect resultRect(int row) { return view().visualRect(model().resultIndex(row)); }
    void clickAt(QPoint p) {
        widget_events::press(viewport(), p);
        widget_events::release(viewport(), p);
    }
    void clickRow(int category, int row) { clickAt(rowRect(category, row).center()); }
    void clickMenuOf(QRect row) { clickAt(PresetTreeView::menuRect(row).center()); }
    // Holds the press long enough to pick the row up, moves to to and lets go.
    // The target is asked again after each move: the placeholder moves rows about.
    void dragTo(QPoint from, const std::function<QPoint()>& to) {
        widget_events::press(viewport(), from);
        // Moves right at the hold would still count as a scroll.
        world.clock.advance(PresetTreeView::holdMs + 1);
        widget_events::move(viewport(), to());
        widget_events::move(viewport(), to());
        widget_events::release(viewport(), to());
    }

    // The texts of the open menu's entries, in order.
    QStringList menuTexts() {
        QStringList out;
        if (QMenu* m = _list->openMenu())
            for (QAction* a : m->actions()) out << a->text();
        return out;
    }
    void chooseMenu(const QString& text) {
        QMenu* m = _list->openMenu();
        ASSERT_NE(m, nullptr);
        for (QAction* a : m->actions())
            if (a->text() == text) {
                a->trigger();
                m->close();
                return;
            }
        FAIL() << "no menu entry " << text.toStdString();
    }

    static QList<AppDialog*> openDialogs() {
        QList<AppDialog*> result;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppDialog*>(w); d && d->isVisible()) result.append(d);
        return result;
    }
    static AppDialog* topDialog() {
        const QList<AppDialog*> all = openDialogs();
        return all.isEmpty() ? nullptr : all.back();
    }
    QString snackText() {
        SnackBar* bar = SnackBar::current(_list.get());
        return bar ? bar->text() : QString();
    }

    SimulatedAmpWorld world;
    FakeFileDialogs dialogs;
    std::unique_ptr<PresetList> _list;
};
