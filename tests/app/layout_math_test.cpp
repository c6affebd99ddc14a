/*
 * Checks the layout arithmetic: recordedLeft, percentOf and placeBox. The tests pin three rules. A
 * parked left, one moved far off screen, reads back as its on-screen left: -74880 gives 120. A
 * percent comes from whole-number division. A box scales by whole percents, and a parked box goes
 * back out of sight after it is scaled.
 */
#include "app/layout_math.h"

#include <gtest/gtest.h>

namespace velm::layout {
namespace {

TEST(LayoutRecordedLeft, KeepsAParkedLeftPlusTheOffset) {
    EXPECT_EQ(recordedLeft(120), 120);
    EXPECT_EQ(recordedLeft(0), 0);
    EXPECT_EQ(recordedLeft(-75000), 0);
    EXPECT_EQ(recordedLeft(-74880), 120);
}

TEST(LayoutPercent, RoundsTheScaledInnerThenDividesWholly) {
    struct Case {
        double current;
        int registered;
        int percent;
    };
    const Case cases[] = {
        {6000, 6000, 100},    {12000, 6000, 200}, {5999, 6000, 99}, // 599900 \ 6000 = 99
        {3000.004, 6000, 50},                                       // 300000.4 rounds to 300000
        {4000, 3000, 133},                                          // 400000 \ 3000 = 133
        {100, 0, 100},                                              // nothing to scale by
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentOf(c.current, c.registered), c.percent)
            << c.current << " / " << c.registered;
    }
}

TEST(LayoutPlaceBox, ScalesByWholePercentsWithIntegerDivision) {
    struct Case {
        const char* what;
        Box recorded;
        int widthPercent;
        int heightPercent;
        bool parked;
        Box expected;
    };
    // The fractions case is worked through: 125*133/100 gives 166, 333*50/100 gives 166,
    // 999*133/100 gives 1328 and 77*50/100 gives 38. In the parked case the left is first scaled
    // (120 at 200% gives 240) and only then moved out by 75000.
    const Case cases[] = {
        {"unchanged", {120, 240, 3000, 1500}, 100, 100, false, {120, 240, 3000, 1500}},
        {"doubled", {120, 240, 3000, 1500}, 200, 200, false, {240, 480, 6000, 3000}},
        {"fractions are dropped", {125, 333, 999, 77}, 133, 50, false, {166, 166, 1328, 38}},
        {"parked goes back out of sight",
         {120, 240, 3000, 1500},
         200,
         100,
         true,
         {240 - 75000, 240, 6000, 1500}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeBox(c.recorded, c.widthPercent, c.heightPercent, c.parked), c.expected)
            << c.what;
    }
}

} // namespace
} // namespace velm::layout
