#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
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

// The picture was taken with the layer hidden a moment, which handed the focus of Bypass
// to the next control: each preset the track loaded moved it, and the next Space pressed
// whatever it had gone to. The picture is still of the host alone.
TEST(TrackEventsBlockInfoTest, BypassKeepsTheFocusWhileTheHostIsPicturedAnew) {
    VirtualScheduler clock;
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* under = new QPushButton(QStringLiteral("Under"), &host);
    column->addWidget(under, 0, Qt::AlignTop);
    QPalette red = host.palette();
    red.setColor(QPalette::Window, QColor(200, 0, 0));
    host.setPalette(red);
    host.setAutoFillBackground(true);
    host.resize(400, 300);
    host.show();
    QApplication::setActiveWindow(&host);
    auto* layer = new TrackEventsBlockInfo(&host, nullptr);
    layer->show();
    QApplication::processEvents();
    layer->bypassButton()->setFocus(Qt::TabFocusReason);
    int focusMoves = 0;
    QObject::connect(qApp, &QApplication::focusChanged, &host, [&] { ++focusMoves; });

    for (int i = 0; i < 3; ++i) {
        layer->hostChanged();
        clock.advance(TrackEventsBlockInfo::regrabDelayMs);
    }
    EXPECT_EQ(QApplication::focusWidget(), layer->bypassButton());
    EXPECT_EQ(focusMoves, 0);
    EXPECT_TRUE(layer->isVisible());
    // The host's red, not the layer's dark tint.
    const QColor middle = layer->backdrop().toImage().pixelColor(layer->backdrop().rect().center());
    EXPECT_GT(middle.red(), 150) << middle.name().toStdString();
}
