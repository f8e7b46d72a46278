#pragma once

#include <cstdint>

namespace trainer {

// A small deterministic generator (splitmix64): the same seed gives the same draws.
class RandomSource {
  public:
    void seed(std::uint64_t value) { state_ = value; }

    float unit() { // [0, 1), 24 random bits
        return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
    }

  private:
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t state_ = 0;
};

} // namespace trainer
