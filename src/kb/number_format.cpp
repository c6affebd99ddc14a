#include "kb/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace velm {

std::string blankSigned(long long value) {
    std::string text = std::to_string(value);
    if (value >= 0) {
        text.insert(text.begin(), ' ');
    }
    return text;
}

std::string blankSigned(double value) {
    if (std::isnan(value)) {
        return " NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? " Infinity" : "-Infinity";
    }
    if (value == 0.0) {
        return " 0"; // -0 is not negative
    }
    // Shortest text that reads back as the same number, in fixed notation: whole numbers
    // come without a point, fractions as "0.5" with a digit before the point.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    std::string text(buffer.data(), result.ptr);
    if (value > 0) {
        text.insert(text.begin(), ' ');
    }
    return text;
}

std::string mimText(std::int32_t mim) {
    const long long magnitude = mim < 0 ? -static_cast<long long>(mim) : mim;
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 6) {
        digits.insert(0, 6 - digits.size(), '0');
    }
    return mim < 0 ? "-" + digits : digits;
}

std::int16_t roundToInt16(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    if (value <= lowest) {
        return std::numeric_limits<std::int16_t>::min();
    }
    if (value >= highest) {
        return std::numeric_limits<std::int16_t>::max();
    }
    // Halves to even, whatever the floating-point rounding mode.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
        rounded = floor + 1.0;
    }
    return static_cast<std::int16_t>(rounded);
}

} // namespace velm
