#include "kb/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace velm {
namespace {

TEST(NumberFormatTest, IntegersAreBlankSigned) {
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, " 0"},          {5, " 5"},
        {-5, "-5"},         {32767, " 32767"},
        {-32768, "-32768"}, {std::numeric_limits<long long>::min(), "-9223372036854775808"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(blankSigned(value), expected) << value;
    }
}

TEST(NumberFormatTest, RealsAreBlankSignedInTheirShortestForm) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, " 0"},
        {-0.0, " 0"},
        {101.0, " 101"},
        {-7.0, "-7"},
        {0.5, " 0.5"},
        {-0.25, "-0.25"},
        {12.75, " 12.75"},
        {0.1, " 0.1"},
        {1.0 / 3.0, " 0.3333333333333333"},
        {1e-7, " 0.0000001"},
        {1e20, " 100000000000000000000"},
        {123456789.0, " 123456789"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(blankSigned(value), expected) << value;
    }
}

TEST(NumberFormatTest, RealsReadBackAsTheSameNumber) {
    for (const double value : {0.1, 2.0 / 3.0, 1e-300, 98765.4321, -1.5e-12, 5e-324}) {
        const std::string text = blankSigned(value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
}

TEST(NumberFormatTest, NonFiniteRealsGiveAWordNotGarbage) {
    EXPECT_EQ(blankSigned(std::numeric_limits<double>::infinity()), " Infinity");
    EXPECT_EQ(blankSigned(-std::numeric_limits<double>::infinity()), "-Infinity");
    EXPECT_EQ(blankSigned(std::nan("")), " NaN");
}

TEST(NumberFormatTest, MimNumbersHaveSixDigits) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, "000000"},      {5, "000005"},
        {123456, "123456"}, {1234567, "1234567"},
        {-5, "-000005"},    {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    for (const auto& [mim, expected] : cases) {
        EXPECT_EQ(mimText(mim), expected) << mim;
    }
}

TEST(NumberFormatTest, RoundingGoesHalvesToEvenAndSaturates) {
    const std::vector<std::pair<double, std::int16_t>> cases = {
        {0.0, 0},
        {0.4, 0},
        {0.5, 0},
        {0.6, 1},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {-2.6, -3},
        {32766.5, 32766},
        {32767.4, 32767},
        {32767.5, 32767},
        {1e9, 32767},
        {-32768.5, -32768},
        {-1e9, -32768},
        {std::numeric_limits<double>::infinity(), 32767},
        {-std::numeric_limits<double>::infinity(), -32768},
        {std::nan(""), 0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(roundToInt16(value), expected) << value;
    }
}

} // namespace
} // namespace velm
