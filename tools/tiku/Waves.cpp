#include "tools/tiku/Waves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tiku {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

int SampleCount(double seconds) { return static_cast<int>(std::lround(seconds * kWaveRate)); }

// Scales the signal to the given peak (fraction of full scale) and rounds.
std::vector<std::int16_t> ToPcm(const std::vector<double>& x, double peak) {
    double max = 0;
    for (double v : x) max = std::max(max, std::abs(v));
    double scale = max > 0 ? peak * 32767.0 / max : 0;
    std::vector<std::int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(x[i] * scale), -32767L, 32767L));
    return out;
}

// Linear ramps at both ends of a piece, so that it starts and stops without a click.
double Edges(int i, int n, int rampIn, int rampOut) {
    double g = 1;
    if (i < rampIn) g *= static_cast<double>(i) / rampIn;
    if (i >= n - rampOut) g *= static_cast<double>(n - 1 - i) / rampOut;
    return std::max(0.0, g);
}

void Append(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<std::int16_t> RightAnswerTone() {
    struct Note { double freq, start, length; };
    const Note notes[] = {{880.0, 0.0, 0.10}, {1320.0, 0.10, 0.15}};
    std::vector<double> x(SampleCount(0.25), 0.0);
    for (const auto& n : notes) {
        int first = SampleCount(n.start), count = SampleCount(n.length);
        for (int i = 0; i < count && first + i < static_cast<int>(x.size()); ++i) {
            double t = static_cast<double>(i) / kWaveRate;
            // A bell-like note: the tone with two soft overtones, dying away.
            double v = std::sin(kTwoPi * n.freq * t) + 0.3 * std::sin(kTwoPi * 2 * n.freq * t) +
                       0.1 * std::sin(kTwoPi * 3 * n.freq * t);
            double decay = std::exp(-t / (n.length * 0.8));
            x[first + i] += v * decay * Edges(i, count, SampleCount(0.004), SampleCount(0.012));
        }
    }
    int n = static_cast<int>(x.size());
    for (int i = 0; i < n; ++i) x[i] *= Edges(i, n, 1, SampleCount(0.04));
    return ToPcm(x, 0.6);
}

std::vector<std::int16_t> WrongAnswerTone() {
    const double f = 220.0;
    int n = SampleCount(0.35);
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kWaveRate;
        // A buzz: the first nine harmonics of a sawtooth (all far below the
        // Nyquist frequency, so no aliasing).
        double v = 0;
        for (int k = 1; k <= 9; ++k) v += std::sin(kTwoPi * k * f * t) / k;
        x[i] = v * Edges(i, n, SampleCount(0.01), SampleCount(0.15));
    }
    return ToPcm(x, 0.5);
}

std::string WaveFileBytes(const std::vector<std::int16_t>& samples, int rate) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    Append(s, 36 + dataBytes, 4);
    s += "WAVE";
    s += "fmt ";
    Append(s, 16, 4);                            // size of the format chunk
    Append(s, 1, 2);                             // PCM
    Append(s, 1, 2);                             // mono
    Append(s, static_cast<std::uint32_t>(rate), 4);
    Append(s, static_cast<std::uint32_t>(rate) * 2, 4);   // bytes per second
    Append(s, 2, 2);                             // bytes per sample frame
    Append(s, 16, 2);                            // bits per sample
    s += "data";
    Append(s, dataBytes, 4);
    for (std::int16_t v : samples) Append(s, static_cast<std::uint16_t>(v), 2);
    return s;
}

}  // namespace tiku
