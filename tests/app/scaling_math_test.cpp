#include "app/scaling_math.h"

#include <gtest/gtest.h>

namespace velm::scaling {
namespace {

TEST(RegisteredFontPoints, AreWholePointsHalvesToEven) {
    struct Case {
        double designed;
        int registered;
    };
    const Case cases[] = {{14.4, 14}, {14.5, 14}, {15.5, 16}, {8.25, 8}, {12, 12}, {9.75, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(registeredFontPoints(c.designed), c.registered) << c.designed;
    }
}

TEST(RatiosFor, AreCurrentOverRegisteredAndRefuseADegenerateRecord) {
    ScreenRecord screen{"s", 4000, 3000, 12.0, {}};
    const auto twice = ratiosFor(screen, 8000, 6000);
    ASSERT_TRUE(twice);
    EXPECT_DOUBLE_EQ(twice->width, 2.0);
    EXPECT_DOUBLE_EQ(twice->height, 2.0);
    const auto uneven = ratiosFor(screen, 2000, 4500);
    ASSERT_TRUE(uneven);
    EXPECT_DOUBLE_EQ(uneven->width, 0.5);
    EXPECT_DOUBLE_EQ(uneven->height, 1.5);

    ScreenRecord flat{"flat", 4000, 0, std::nullopt, {}};
    EXPECT_FALSE(ratiosFor(flat, 8000, 6000));
    ScreenRecord narrow{"narrow", 0, 3000, std::nullopt, {}};
    EXPECT_FALSE(ratiosFor(narrow, 8000, 6000));
}

TEST(ScaleGeometry, ScalesEveryValueByItsOwnRatio) {
    struct Case {
        const char* what;
        Geometry registered;
        Ratios ratios;
        double currentLeft;
        Geometry expected;
    };
    const Case cases[] = {
        {"twice the size", {960, 2040, 7980, 4392}, {2, 2}, 960, {1920, 4080, 15960, 8784}},
        {"same size", {960, 2040, 7980, 4392}, {1, 1}, 960, {960, 2040, 7980, 4392}},
        {"wider only", {100, 200, 300, 400}, {1.5, 1}, 100, {150, 200, 450, 400}},
        {"taller only", {100, 200, 300, 400}, {1, 0.5}, 100, {100, 100, 300, 200}},
        {"left taken from the record, not the current place",
         {100, 200, 300, 400},
         {2, 2},
         777,
         {200, 400, 600, 800}},
        {"parked control keeps its current left",
         {100, 200, 300, 400},
         {2, 3},
         -75000,
         {-75000, 600, 600, 1200}},
        {"a left of 0 is not parked", {0, 0, 300, 400}, {2, 2}, 0, {0, 0, 600, 800}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaleGeometry(c.registered, c.ratios, c.currentLeft), c.expected) << c.what;
    }
}

TEST(ScaleFont, FollowsTheWidthRatioAndNeverFallsBelowOnePoint) {
    EXPECT_DOUBLE_EQ(scaleFont(14, 2.0), 28.0);
    EXPECT_DOUBLE_EQ(scaleFont(14, 1.0), 14.0);
    EXPECT_DOUBLE_EQ(scaleFont(12, 0.5), 6.0);
    EXPECT_DOUBLE_EQ(scaleFont(12, 0.01), 1.0);
}

TEST(Tags, DecideWhatIsScaled) {
    struct Case {
        const char* tag;
        bool resizeAll;
        bool scaled;
        bool fontScaled;
    };
    const Case cases[] = {
        {"", true, true, true},
        {"", false, false, true},
        {"AutoResize", false, true, true},
        {"autoresize", false, true, true},
        {"AutoResize NoResize", false, false, true},
        {"NoResize", true, true, true},
        {"NoFontResize", true, true, false},
        {"nofontRESIZE", true, true, false},
        {"AutoResize NoFontResize", false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controlIsScaled(c.tag, c.resizeAll), c.scaled)
            << "'" << c.tag << "' resizeAll=" << c.resizeAll;
        EXPECT_EQ(fontIsScaled(c.tag), c.fontScaled) << "'" << c.tag << "'";
    }
}

TEST(StretchGeometry, MultipliesTheCurrentGeometryByTheDisplayRatios) {
    EXPECT_EQ(stretchGeometry({100, 200, 300, 400}, {2, 1.5}), (Geometry{200, 300, 600, 600}));
}

} // namespace
} // namespace velm::scaling
