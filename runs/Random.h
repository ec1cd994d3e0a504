#pragma once
// The uniform draws of a run start. The program seeds from the clock; tests
// pass a seeded generator so that draws repeat.
#include <cstdint>
#include <random>

namespace runs {

class Random {
public:
    explicit Random(std::uint64_t seed) : gen_(seed) {}
    static Random FromClock();
    // Uniform in [0, 1).
    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }
private:
    std::mt19937_64 gen_;
};

}  // namespace runs
