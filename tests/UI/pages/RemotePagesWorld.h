/*
 * Fixture that pairs a simulated remote-control world with a visible host window, and finds the
 * pages and dialogs opened from it. A test calls make() before anything else, since world and host
 * are null until then. Pages are children of the host; dialogs are top-level windows.
 */
#pragma once

#include <QApplication>
#include <QWidget>

#include "UI/WidgetEvents.h"
#include "UI/popups/AppDialog.h"
#include "UI/utils/ViewStateBucket.h"
#include "UI/widgets/common/WindowPage.h"
#include "midi/controllers/RemoteWorld.h"

// A remote-control world with a window to open the pages over.
class RemotePagesTest : public ::testing::Test {
protected:
    using Model = remote_test::RemoteWorld::Model;
    using Start = remote_test::RemoteWorld::Start;

    void make(Model model = Model::PlugPro, Start start = Start::connected) {
        ViewStateBucket::global().clear();
        // One world at a time: a world's end drops the device control of the next.
        host.reset();
        widget_events::flushDeletes();
        world.reset();
        world = std::make_unique<remote_test::RemoteWorld>(model, start);
        host = std::make_unique<QWidget>();
        host->resize(420, 760);
        host->show();
    }
    ~RemotePagesTest() override {
        // Dialogs are not children of the host, so they are closed first, while the world still
        // exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppDialog*>(w); d && d->isVisible()) d->closeThen(nullptr);
        host.reset();
        widget_events::flushDeletes();
        world.reset();
    }
    // The last direct child of the type, which is the one stacked uppermost, or null.
    template <class T>
    T* top() const {
        const auto all = host->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
        return all.isEmpty() ? nullptr : all.last();
    }
    // Only visible dialogs count, so one closed but not yet deleted is not returned.
    template <class T>
    static T* openDialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    std::unique_ptr<remote_test::RemoteWorld> world;
    std::unique_ptr<QWidget> host;
};
