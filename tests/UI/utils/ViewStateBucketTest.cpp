/*
 * Writes values of several types into the state store and checks that a read of another type gives
 * the default and not a conversion.
 */
#include <gtest/gtest.h>

#include "UI/utils/ViewStateBucket.h"

namespace {

TEST(ViewStateBucket, ValuesOfAnotherTypeReadAsDefault) {
    ViewStateBucket bucket;
    EXPECT_EQ(bucket.readInt("batteryValue"), std::nullopt);
    EXPECT_FALSE(bucket.readBool("expandedState"));

    bucket.write("batteryValue", 80);
    bucket.write("expandedState", true);
    EXPECT_EQ(bucket.readInt("batteryValue"), 80);
    EXPECT_TRUE(bucket.readBool("expandedState"));

    bucket.write("batteryValue", QStringLiteral("80"));
    // A number is no bool here: 1 reads as false, and as true only when true is the default passed
    // in.
    bucket.write("expandedState", 1);
    EXPECT_EQ(bucket.readInt("batteryValue"), std::nullopt);
    EXPECT_FALSE(bucket.readBool("expandedState"));
    EXPECT_TRUE(bucket.readBool("expandedState", true));

    // 2 to the power of 40 doesn't fit an int; cut to 32 bits it would read as 0.
    bucket.write("batteryValue", qlonglong(1) << 40);
    EXPECT_EQ(bucket.readInt("batteryValue"), std::nullopt);
}

TEST(ViewStateBucket, GlobalStoreOutlivesItsReaders) {
    ViewStateBucket::global().write("expandedState", true);
    EXPECT_TRUE(ViewStateBucket::global().readBool("expandedState"));
    // The store is shared by the process, so the key must not stay behind for later tests.
    ViewStateBucket::global().remove("expandedState");
    EXPECT_FALSE(ViewStateBucket::global().contains("expandedState"));
}

}  // namespace
