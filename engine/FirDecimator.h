#pragma once

#include <memory>

// Brings one channel of the 192 kHz internal render to the host rate: an 85-tap linear-phase
// low-pass at the internal rate into a ring, read out at fractional positions with linear
// interpolation. The host rate only enters through the step of each read.
class FirDecimator
{
public:
    static constexpr int numTaps = 85;
    static constexpr int ringSize = 0x20000; // 131,072; a power of two

    // Symmetric (c[k] == c[84 - k]), 42 samples of delay; used in single precision.
    static const double firCoefficients[numTaps];

    FirDecimator();

    FirDecimator (const FirDecimator&) = delete;
    FirDecimator& operator= (const FirDecimator&) = delete;

    // Filters and stores count internal-rate samples. The samples still unread plus count must
    // stay below ringSize, or unread samples are overwritten.
    void pushSamples (const float* input, int count) noexcept;

    // Writes count output samples, advancing by step (192,000 / host rate) internal samples per
    // output sample; what is not yet available is written as silence.
    void readSamples (double step, int count, float* output) noexcept;

    void reset() noexcept;

    std::unique_ptr<float[]> inputRing;
    std::unique_ptr<float[]> outputRing;
    int writeIndex = numTaps;
    double readPosition = (double) numTaps;
};
