#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "UI/widgets/presets/TrackEventsBlockInfo.h"
#include "support/VirtualScheduler.h"

// A host resized under the layer gets a picture of its new size, once for a burst of
// resizes: a stale one would leave the host's own text sharp under the notice.
TEST(TrackEventsBlockInfoTest, AResizedHostIsPicturedAnewAtItsNewSize) {
    VirtualScheduler clock;
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    column->addWidget(new QLabel(QStringLiteral("Sensitivity 0 %")));
    host.resize(700, 700);
    host.show();
    auto* layer = new TrackEventsBlockInfo(&host, nullptr);
    layer->show();
    QApplication::processEvents();
    ASSERT_FALSE(layer->backdrop().isNull());
    EXPECT_EQ(layer->backdrop().size(), host.size() * host.devicePixelRatio());

    for (int width : {600, 500, 420}) {
        host.resize(width, 760);
        QApplication::processEvents();
    }
    EXPECT_EQ(layer->geometry(), host.rect());
    EXPECT_EQ(clock.pending(), 1u) << "one picture for the whole burst";
    clock.advance(100);
    ASSERT_FALSE(layer->backdrop().isNull());
    EXPECT_EQ(layer->backdrop().size(), QSize(420, 760) * host.devicePixelRatio());
}
