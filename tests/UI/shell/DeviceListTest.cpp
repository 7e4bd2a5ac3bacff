/*
 * Puts a DeviceList over the shared BLEMidiHandler and checks that its rows follow the scanned
 * amplifiers and that a tap on one connects it. One test builds the list after the scan and the
 * other before it, so both reading existing results and being told of new ones are covered.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "UI/shell/ShellWorld.h"
#include "UI/widgets/DeviceList.h"

namespace {

TEST_F(ShellTest, DeviceListShowsTheScannedAmplifiersAndConnectsATappedOne) {
    // The order of adding is the order expected of the rows, and the first one is the amplifier
    // that gets connected.
    const SimulatedAmp& first = world.addAmpFor(0);
    const SimulatedAmp& second = world.addAmpFor(1);
    // Not an amplifier: never listed.
    world.ble->advertise({{"sim:phone", "Phone"}, -40, "Phone", {}});
    world.connectAndSettle();
    ASSERT_TRUE(world.control().isConnected());

    DeviceList list(BLEMidiHandler::instance());
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.row(0)->text(), first.config().name);
    EXPECT_EQ(list.row(1)->text(), second.config().name);
    EXPECT_TRUE(list.isConnected(first.config().deviceId));
    EXPECT_TRUE(list.isConnected(first.config().deviceId.toUpper())) << "ids compare in lower case";
    EXPECT_FALSE(list.isConnected(second.config().deviceId));

    // With the first one let go by the user, a tap on the second connects it: the pick is
    // the user asking, and its connection is the user's.
    BLEMidiHandler::instance().disconnectByUser();
    // Gives the disconnection time to arrive, so the tap starts from no link at all.
    world.clock.advance(100);
    ASSERT_FALSE(world.control().isConnected());
    list.row(1)->click();
    world.clock.advance(3000);
    EXPECT_FALSE(world.control().connectionUnasked());
    EXPECT_TRUE(BLEMidiHandler::instance().ampLinkAskedFor());
    EXPECT_TRUE(world.ble->connectRequests().contains(second.config().deviceId));
    ASSERT_TRUE(BLEMidiHandler::instance().connectedDevice().has_value());
    EXPECT_EQ(BLEMidiHandler::instance().connectedDevice()->id, second.config().deviceId);
    EXPECT_TRUE(list.isConnected(second.config().deviceId));
    EXPECT_EQ(list.rowCount(), 2) << "the rows were read again as the link came up";
}

TEST_F(ShellTest, DeviceListFillsWhenAScanEnds) {
    // Exists before any scan, so its row can come only from an update while it is alive.
    DeviceList list(BLEMidiHandler::instance());
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(list.isConnected("sim:anything"));
    world.addAmpFor(2);
    world.start();
    // Ends the scan early instead of waiting out its length; the list must fill on that end too.
    BLEMidiHandler::instance().stopScanning();
    world.clock.advance(100);
    EXPECT_EQ(list.rowCount(), 1);
}

}  // namespace
