#pragma once
// The two sounds of the practice screens, made here rather than taken from
// anywhere: data/mc2.wav (right answer) and data/mc1.wav (wrong answer),
// 16-bit PCM, mono, 22050 Hz.
#include <cstdint>
#include <string>
#include <vector>

namespace tiku {

constexpr int kWaveRate = 22050;

// Two short rising notes (880 Hz, then 1320 Hz), 0.25 s, soft edges.
std::vector<std::int16_t> RightAnswerTone();
// A low buzz at 220 Hz, 0.35 s, fading out.
std::vector<std::int16_t> WrongAnswerTone();

// The bytes of a RIFF/WAVE file holding the samples (16-bit PCM, mono).
std::string WaveFileBytes(const std::vector<std::int16_t>& samples, int rate = kWaveRate);

}  // namespace tiku
