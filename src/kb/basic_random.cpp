#include "kb/basic_random.h"

#include <bit>

namespace velm {

namespace {
constexpr std::uint32_t kMask = 0xFFFFFF;
constexpr std::uint32_t kMultiplier = 0xFD43FD;
constexpr std::uint32_t kIncrement = 0xC39EC3;
constexpr std::uint32_t kInitialState = 0x50000;
constexpr double kScale = 16777216.0; // 2^24

double toUnit(std::uint32_t state) {
    return static_cast<double>(state) / kScale;
}
} // namespace

BasicRandom::BasicRandom() : state_(kInitialState), last_(toUnit(kInitialState)) {}

double BasicRandom::next() {
    state_ = (state_ * kMultiplier + kIncrement) & kMask;
    last_ = toUnit(state_);
    return last_;
}

double BasicRandom::restart(float x) {
    if (x == 0.0F) {
        return last_;
    }
    if (x > 0.0F) {
        return next();
    }
    // The state comes from the bit pattern of the single-precision argument alone.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    state_ = (bits + (bits >> 24)) & kMask;
    return next();
}

void BasicRandom::reseed(double number) {
    // Fold all 64 bits of the number into the 24-bit state, mixing them first so that
    // numbers differing only in their low mantissa bits still give different states.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(number);
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCDULL;
    bits ^= bits >> 33;
    bits *= 0xC4CEB9FE1A85EC53ULL;
    bits ^= bits >> 33;
    state_ = static_cast<std::uint32_t>(bits ^ (bits >> 24) ^ (bits >> 48)) & kMask;
}

} // namespace velm
