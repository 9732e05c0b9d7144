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
    // output sample; what is not yet available is written as silence. It reads at most
    // unreadSamples() / step samples, and never a position whose interpolation would weight a
    // sample that is not written yet.
    void readSamples (double step, int count, float* output) noexcept;

    // Samples written but not yet read. Signed: the read position advances by a rounded step,
    // so a reader that has used up everything may stand a rounding error past the writer.
    double unreadSamples() const noexcept { return unreadAfterPushing (0); }

    // The fewest samples to push so that readSamples (step, count) then delivers all count
    // samples, each from written samples only.
    int samplesNeededToRead (double step, int count) const noexcept;

    void reset() noexcept;

    std::unique_ptr<float[]> inputRing;
    std::unique_ptr<float[]> outputRing;
    int writeIndex = numTaps;
    double readPosition = (double) numTaps;
    // How many times the writer has wrapped around the ring more than the reader: the two
    // indices alone cannot tell a full ring from an empty one.
    int lapsAhead = 0;

private:
    // writeIndex counted in the reader's lap: the position up to which everything is written.
    double writerPosition() const noexcept
    {
        return (double) ((long long) writeIndex + (long long) lapsAhead * ringSize);
    }

    // Unread samples after pushing count more; the same rounding as readSamples meets after
    // such a push.
    double unreadAfterPushing (int count) const noexcept
    {
        return (writerPosition() + (double) count) - readPosition;
    }
};
