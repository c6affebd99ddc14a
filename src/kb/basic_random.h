#pragma once
// A small deterministic pseudo-random generator in the manner of the classic BASIC one:
// a 24-bit linear congruential sequence with restart, re-seed and next operations.
// The text cipher draws its keystream from it, so its sequence must never change:
// texts enciphered with it can be deciphered only by the very same sequence.

#include <cstdint>

namespace velm {

class BasicRandom {
  public:
    BasicRandom();

    // x < 0: restart the sequence from a state that depends on x alone and return its
    // first number. x == 0: return the last number drawn, nothing changes.
    // x > 0: the same as next().
    double restart(float x);

    // Replace the state by one derived from the bits of `number`.
    void reseed(double number);

    // The next number of the sequence, 0 <= r < 1.
    double next();

    // The last number drawn (restart(0)).
    double last() const { return last_; }

    std::uint32_t state() const { return state_; }

  private:
    std::uint32_t state_;
    double last_;
};

} // namespace velm
