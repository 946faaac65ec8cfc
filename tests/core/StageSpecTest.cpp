/*
 * Pins the defaults of StageSpec and the text forms of the enums around it: exact case names for
 * parsing, labels for display, and the order in which allCases lists them.
 */
#include "core/StageSpec.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

TEST(StageSpecTest, DefaultsToTheDeskWithAMat) {
    EXPECT_EQ(StageSpec(), (StageSpec{Placement::desk, 0.4, 0.6, Room::dry, true}));
    StageSpec farther;
    farther.distance = 0.9;
    EXPECT_NE(farther, StageSpec());
}

TEST(StageSpecTest, CasesParseExactlyAndShowTheirLabels) {
    // The word desk names a case in both enums, so the type argument decides, and the two labels
    // differ.
    EXPECT_EQ(parse<Room>("desk"), Room::desk);
    EXPECT_EQ(parse<Placement>("desk"), Placement::desk);
    EXPECT_FALSE(parse<Room>("Desk"));
    EXPECT_EQ(label(Room::desk), "Desk");
    EXPECT_EQ(label(Placement::desk), "On the desk");
    EXPECT_EQ(label(Placement::close), "Close");
    EXPECT_EQ(label(Room::studio), "Small studio");
    EXPECT_EQ(label(Room::wood), "Wood room");
    // auto is a C++ keyword, hence the underscore, which stays out of the case name.
    EXPECT_EQ(caseName(OutputKind::auto_), "auto");
    EXPECT_EQ(parse<OutputKind>("auto"), OutputKind::auto_);
    EXPECT_EQ(label(OutputKind::auto_), "Automatic");
    EXPECT_EQ(allCases<Room>().size(), 4u);
    EXPECT_EQ(allCases<Room>()[3], Room::wood);
    EXPECT_EQ(allCases<OutputKind>()[2], OutputKind::speakers);
    EXPECT_EQ(allCases<Placement>()[1], Placement::close);
}

} // namespace
} // namespace tessul
