/*
 * Checks containsPartial, which looks for the list's elements inside the text, not the other way
 * round: "Mighty Air" is found in "NUX Mighty Air 42". Case counts, an empty element matches any
 * text, and an empty list matches none.
 */
#include <gtest/gtest.h>

#include "utilities/ListStringExtension.h"

TEST(ListStringExtension, ContainsPartial) {
    struct Row {
        const char* name;
        QStringList list;
        QString text;
        bool expected;
    } rows[] = {
        {"fragment inside the name", {"Plug Pro", "Mighty Air"}, "NUX Mighty Air 42", true},
        {"no fragment matches", {"Plug Pro", "Lite"}, "Mighty Air", false},
        {"case matters", {"lite"}, "Mighty Lite BT", false},
        {"empty element always matches", {"x", ""}, "anything", true},
        {"empty element matches empty text", {""}, "", true},
        {"empty list", {}, "Mighty Lite", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ListStringExtension::containsPartial(r.list, r.text), r.expected) << r.name;
}
