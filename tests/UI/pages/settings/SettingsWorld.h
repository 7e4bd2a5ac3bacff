#pragma once

#include <QAbstractButton>
#include <QLayout>
#include <QPushButton>
#include <memory>

#include "UI/pages/settings/Settings.h"
#include "UI/pages/settings/SettingsTile.h"
#include "UI/popups/OptionDialog.h"
#include "UI/shell/ShellWorld.h"
#include "UI/widgets/common/PageNavigator.h"

// The shell world with a Settings tab: rows are found by their titles, pages opened from
// the tab stack in its navigator.
class SettingsTest : public ShellTest {
protected:
    SettingsTest() { Settings::setDeveloperMode(false); }
    ~SettingsTest() override {
        _tab.reset();
        Settings::setDeveloperMode(false);
        Settings::setRemoteControlPageFactory(nullptr);
        widget_events::flushDeletes();
    }

    Settings& tab(QSize size = QSize(420, 900)) {
        if (!_tab) {
            _tab = std::make_unique<Settings>();
            _tab->resize(size);
            _tab->show();
        }
        return *_tab;
    }
    void newTab() {
        _tab.reset();
        widget_events::flushDeletes();
        tab();
    }
    // The row of that title in the tab's list (not in pushed pages), or nullptr.
    SettingsTile* row(const QString& title) {
        QWidget* list = tab().navigator()->root();
        for (SettingsTile* t : list->findChildren<SettingsTile*>())
            if (t->title() == title) return t;
        return nullptr;
    }
    QPushButton* button(const QString& text) {
        for (QPushButton* b : tab().navigator()->root()->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    // The titles of the list's rows, top to bottom.
    QStringList rowTitles() {
        QStringList titles;
        QList<SettingsTile*> tiles = tab().navigator()->root()->findChildren<SettingsTile*>();
        std::sort(tiles.begin(), tiles.end(), [](SettingsTile* a, SettingsTile* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        for (SettingsTile* t : tiles) titles << t->title();
        return titles;
    }
    // The titles between two rows, exclusive.
    QStringList rowsBetween(const QString& first, const QString& last) {
        const QStringList all = rowTitles();
        const int a = int(all.indexOf(first)), b = int(all.indexOf(last));
        if (a < 0 || b < a) return {QStringLiteral("<missing>")};
        return all.mid(a + 1, b - a - 1);
    }
    OptionDialog* lastOptionDialog() {
        const auto dialogs = openDialogs();
        for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
            if (auto* d = qobject_cast<OptionDialog*>(*it)) return d;
        return nullptr;
    }
    AppDialog* lastDialog() {
        const auto dialogs = openDialogs();
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }
    // Runs the deferred deletes of replaced rows, so layouts settle.
    void settle() {
        widget_events::flushDeletes();
        tab().layout()->activate();
    }
    void connectModel(int index, const QString& firmwareDate = QStringLiteral("20240315")) {
        SimulatedAmp::Config config = SimulatedAmp::Config::forModel(world.model(index));
        config.firmwareDate = firmwareDate;
        world.addAmp(config);
        world.connectAndSettle();
    }

    std::unique_ptr<Settings> _tab;
};
