#include "engine/FirDecimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int taps = FirDecimator::numTaps;

std::vector<float> read (FirDecimator& d, double step, int count)
{
    std::vector<float> out ((size_t) count, 12345.0f); // anything not written shows up
    d.readSamples (step, count, out.data());
    return out;
}

// Straight convolution over the whole signal, same single-precision products and order.
std::vector<float> directFilter (const std::vector<float>& x)
{
    std::vector<float> y (x.size());
    for (size_t n = 0; n < x.size(); ++n)
    {
        float sum = 0.0f;
        for (int k = 0; k < taps; ++k)
            sum += (float) FirDecimator::firCoefficients[k] * (n >= (size_t) k ? x[n - (size_t) k] : 0.0f);
        y[n] = sum;
    }
    return y;
}

TEST (FirDecimator, CoefficientsAreSymmetricAndSumToTheDcGain)
{
    for (int k = 0; k < taps; ++k)
        EXPECT_EQ (FirDecimator::firCoefficients[k], FirDecimator::firCoefficients[taps - 1 - k]) << k;

    EXPECT_EQ (FirDecimator::firCoefficients[0], 0.0009012626287);
    EXPECT_EQ (FirDecimator::firCoefficients[21], 0.010989108);
    EXPECT_EQ (FirDecimator::firCoefficients[42], 0.2169631119);
    EXPECT_EQ (FirDecimator::firCoefficients[43], 0.200410705);
    EXPECT_NEAR (std::accumulate (FirDecimator::firCoefficients, FirDecimator::firCoefficients + taps, 0.0), 0.9573169, 1.0e-7);
}

TEST (FirDecimator, FreshOrResetReadsSilence)
{
    auto d = std::make_unique<FirDecimator>();
    EXPECT_EQ (d->writeIndex, 85);
    EXPECT_EQ (d->readPosition, 85.0);
    EXPECT_EQ (read (*d, 4.0, 16), std::vector<float> (16, 0.0f));
    EXPECT_EQ (d->readPosition, 85.0);

    std::vector<float> noise (1000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::sin (1.7f * (float) i);
    d->pushSamples (noise.data(), (int) noise.size());
    read (*d, 4.0, 100);

    d->reset();
    EXPECT_EQ (d->writeIndex, 85);
    EXPECT_EQ (d->readPosition, 85.0);
    for (int i = 0; i < FirDecimator::ringSize; ++i)
        ASSERT_TRUE (d->inputRing[(size_t) i] == 0.0f && d->outputRing[(size_t) i] == 0.0f) << i;
    EXPECT_EQ (read (*d, 1.0, 16), std::vector<float> (16, 0.0f));
}

TEST (FirDecimator, ConstantInputSettlesAtTheDcGain)
{
    auto d = std::make_unique<FirDecimator>();
    const std::vector<float> ones (300, 1.0f);
    d->pushSamples (ones.data(), (int) ones.size());

    const auto out = read (*d, 1.0, 300);
    // Rising over the first 84 samples as the window fills...
    for (int i = 1; i < taps - 1; ++i)
        ASSERT_NE (out[(size_t) i], out[(size_t) i - 1]) << i;
    // ...then constant from the 85th sample on.
    for (size_t i = taps - 1; i < out.size(); ++i)
    {
        EXPECT_FLOAT_EQ (out[i], 0.9573169f) << i;
        ASSERT_EQ (out[i], out[taps - 1]) << i;
    }
}

TEST (FirDecimator, StepOneReturnsTheFilteredSamplesFortyTwoLate)
{
    auto d = std::make_unique<FirDecimator>();
    std::vector<float> impulse (200, 0.0f);
    impulse[0] = 1.0f;
    d->pushSamples (impulse.data(), (int) impulse.size());

    const auto out = read (*d, 1.0, 200);
    for (int k = 0; k < taps; ++k)
        EXPECT_EQ (out[(size_t) k], (float) FirDecimator::firCoefficients[k]) << k;
    for (size_t i = taps; i < out.size(); ++i)
        EXPECT_EQ (out[i], 0.0f) << i;

    // The peak (the centre tap) comes 42 samples after the impulse.
    EXPECT_EQ (std::max_element (out.begin(), out.end()) - out.begin(), 42);
}

TEST (FirDecimator, ReadingsMatchTheFilteredSignalAtEachStep)
{
    std::vector<float> signal (5000);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.6f * std::sin (0.031f * (float) i) + 0.3f * std::sin (0.47f * (float) i);
    const auto filtered = directFilter (signal);

    for (int pushSize : { 1, 7, 16, 17, 64, 5000 })
    {
        SCOPED_TRACE (pushSize);
        auto one = std::make_unique<FirDecimator>();
        auto four = std::make_unique<FirDecimator>();
        auto frac = std::make_unique<FirDecimator>();
        for (auto* d : { one.get(), four.get(), frac.get() })
            for (size_t i = 0; i < signal.size(); i += (size_t) pushSize)
                d->pushSamples (signal.data() + i, (int) std::min ((size_t) pushSize, signal.size() - i));

        // Step 1 (192 kHz): every filtered sample, bit for bit, whichever way it was pushed.
        EXPECT_EQ (read (*one, 1.0, 5000), filtered);

        // Step 4 (48 kHz): every fourth filtered sample, with no interpolation.
        const auto quarter = read (*four, 4.0, 1250);
        for (size_t i = 0; i < quarter.size(); ++i)
            ASSERT_EQ (quarter[i], filtered[4 * i]) << i;

        // Step 4.3537 (44.1 kHz): between the two neighbours, weighted by the fraction of the
        // read position (from 85 on, advanced by the step), taken exactly and kept as a float.
        const double step = 4.3537;
        const int n = (int) (5000.0 / step);
        const auto out = read (*frac, step, n);
        double position = 85.0, lowestWeight = 1.0, highestWeight = 0.0;
        for (int i = 0; i < n; ++i, position += step)
        {
            const int j = (int) position;
            const float f = (float) (position - (double) j);
            const auto k = (size_t) (j - taps);
            ASSERT_LT (k + 1, filtered.size());
            ASSERT_EQ (out[(size_t) i], (1.0f - f) * filtered[k] + f * filtered[k + 1]) << i;
            lowestWeight = std::min (lowestWeight, (double) f);
            highestWeight = std::max (highestWeight, (double) f);
        }
        EXPECT_LT (lowestWeight, 0.05);
        EXPECT_GT (highestWeight, 0.95);
    }
}

TEST (FirDecimator, ReadsOnlyWhatIsAvailableAndSilenceForTheRest)
{
    auto d = std::make_unique<FirDecimator>();
    std::vector<float> ones (10, 1.0f);
    d->pushSamples (ones.data(), 10);

    // 10 samples available at a step of 4: two outputs, then silence, position after two steps.
    auto out = read (*d, 4.0, 5);
    EXPECT_NE (out[0], 0.0f);
    EXPECT_NE (out[1], 0.0f);
    EXPECT_EQ (out[2], 0.0f);
    EXPECT_EQ (out[4], 0.0f);
    EXPECT_EQ (d->readPosition, 93.0);

    d->pushSamples (ones.data(), 10); // 12 unread now
    out = read (*d, 4.0, 5);
    EXPECT_NE (out[2], 0.0f);
    EXPECT_EQ (out[3], 0.0f);
    EXPECT_EQ (d->readPosition, 105.0);

    // Nothing available, or a step that is not positive: all silence, nothing moves.
    for (double step : { 4.0, 0.0, -1.0, std::nan ("") })
    {
        out = read (*d, step, 8);
        EXPECT_EQ (out, std::vector<float> (8, 0.0f)) << step;
        EXPECT_EQ (d->readPosition, 105.0) << step;
    }
}

TEST (FirDecimator, AReaderARoundingErrorPastTheWriterReadsNothing)
{
    // 147 steps of 192,000 / 44,100 make exactly the 640 samples written, but the rounded
    // steps add up to a hair more: the reader stands past the writer, not a whole ring behind.
    auto d = std::make_unique<FirDecimator>();
    const double step = 192000.0 / 44100.0;
    const std::vector<float> ones (640, 1.0f);
    d->pushSamples (ones.data(), 640);
    read (*d, step, 147);

    ASSERT_GT (d->readPosition, (double) d->writeIndex);
    EXPECT_LE (d->unreadSamples(), 0.0);
    EXPECT_GT (d->unreadSamples(), -1.0e-9);

    // Whatever lies beyond the writer is stale: anything read from it would show.
    std::fill (d->outputRing.get() + d->writeIndex, d->outputRing.get() + FirDecimator::ringSize, 1000.0f);
    const double before = d->readPosition;
    EXPECT_EQ (read (*d, step, 64), std::vector<float> (64, 0.0f));
    EXPECT_EQ (d->readPosition, before);

    // What a one-sample read needs is a whole step from here, and then it reads fresh samples.
    ASSERT_EQ (d->samplesNeededToRead (step, 1), 5);
    d->pushSamples (ones.data(), 5);
    EXPECT_FLOAT_EQ (read (*d, step, 1)[0], 0.9573169f);
}

TEST (FirDecimator, BelowAStepOfOneNoReadWeightsAnUnwrittenNeighbour)
{
    // 10 written samples at a step of 0.25 would allow 40 reads, but those after position 94
    // interpolate towards sample 95, which is not written yet.
    auto d = std::make_unique<FirDecimator>();
    const std::vector<float> ones (10, 1.0f);
    d->pushSamples (ones.data(), 10);
    std::fill (d->outputRing.get() + d->writeIndex, d->outputRing.get() + FirDecimator::ringSize, 1000.0f);

    const auto out = read (*d, 0.25, 60);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i] != 0.0f, i <= 36) << i;
    EXPECT_LT (*std::max_element (out.begin(), out.end()), 1.0f);
    EXPECT_EQ (d->readPosition, 94.25);
    EXPECT_EQ (d->unreadSamples(), 0.75);
}

TEST (FirDecimator, PushingWhatIsNeededDeliversEveryRead)
{
    // Host rates from 768 kHz down to 22.05 kHz, block sizes of 1 to 1470, over several laps
    // of the ring: each read is complete and weights written samples only.
    const long laps = 3L * FirDecimator::ringSize;
    const std::vector<float> ones ((size_t) laps + 30000, 1.0f);
    const auto filtered = directFilter (ones);

    for (double step : { 0.25, 192000.0 / 352800.0, 1.0, 192000.0 / 176400.0, 192000.0 / 88200.0,
                         192000.0 / 44100.0, 192000.0 / 22050.0 })
        for (int count : { 1, 7, 441, 1470 })
        {
            SCOPED_TRACE (std::to_string (step) + ", " + std::to_string (count));
            auto d = std::make_unique<FirDecimator>();
            std::vector<float> output ((size_t) count);
            size_t pushed = 0, lap = 0;
            double position = taps;

            while (pushed < (size_t) laps)
            {
                const int needed = d->samplesNeededToRead (step, count);
                ASSERT_LE ((size_t) needed, 30000u);
                d->pushSamples (ones.data(), needed);
                pushed += (size_t) needed;
                d->readSamples (step, count, output.data());

                for (int i = 0; i < count; ++i)
                {
                    const int j = (int) position;
                    const float f = (float) (position - (double) j);
                    const size_t k = lap + (size_t) j - taps;
                    ASSERT_LT (f == 0.0f ? k : k + 1, pushed) << "read " << i;
                    ASSERT_EQ (output[(size_t) i], (1.0f - f) * filtered[k] + f * filtered[k + 1]) << "read " << i;

                    position += step;
                    if (position >= (double) FirDecimator::ringSize)
                    {
                        position -= (double) FirDecimator::ringSize;
                        lap += FirDecimator::ringSize;
                    }
                }
            }
        }
}

// Drives the decimator as block processing does: renders exactly what each host block needs.
struct HostLoop
{
    std::unique_ptr<FirDecimator> d = std::make_unique<FirDecimator>();
    std::vector<float> signal; // every internal sample pushed so far
    std::vector<float> host;   // every host sample read so far
    int blocks = 0;

    void block (double step, int n, float (*source) (size_t))
    {
        const int needed = (int) ((double) n * step - d->unreadSamples() + 1.0);

        std::vector<float> chunk ((size_t) std::max (0, needed));
        for (auto& s : chunk)
        {
            s = source (signal.size());
            signal.push_back (s);
        }
        d->pushSamples (chunk.data(), (int) chunk.size());

        std::vector<float> out ((size_t) n);
        d->readSamples (step, n, out.data());
        host.insert (host.end(), out.begin(), out.end());
        ++blocks;
    }
};

float slowSine (size_t i)
{
    return (float) (0.8 * std::sin (0.0327 * (double) i));
}

TEST (FirDecimator, WrapsAroundTheRingWithoutAJump)
{
    for (double step : { 1.0, 4.0, 4.3537, 192000.0 / 96000.0 })
    {
        SCOPED_TRACE (step);
        HostLoop loop;
        const int n = 512;
        while (loop.signal.size() < 3 * (size_t) FirDecimator::ringSize)
            loop.block (step, n, slowSine);

        // Wrapped at least twice, and every block was delivered in full.
        EXPECT_GE (loop.signal.size(), 2u * FirDecimator::ringSize + 85u);
        const auto filtered = directFilter (loop.signal);

        double worst = 0.0, largestStepBetweenOutputs = 0.0, largestExpectedStep = 0.0, previousExpected = 0.0;
        for (size_t i = 0; i < loop.host.size(); ++i)
        {
            const double pos = step * (double) i;
            const auto j = (size_t) pos;
            const double f = pos - (double) j;
            ASSERT_LT (j + 1, filtered.size());
            const double expected = (1.0 - f) * filtered[j] + f * filtered[j + 1];
            worst = std::max (worst, std::abs (loop.host[i] - expected));
            if (i > 0)
            {
                largestStepBetweenOutputs = std::max (largestStepBetweenOutputs, (double) std::abs (loop.host[i] - loop.host[i - 1]));
                largestExpectedStep = std::max (largestExpectedStep, std::abs (expected - previousExpected));
            }
            previousExpected = expected;
        }

        // Only single-precision rounding separates the outputs from the exact interpolation of
        // the straight convolution, also near the end of the ring where a position rounded to
        // float would be off by up to 1/128 of a sample; a slip at the wrap would be far larger.
        EXPECT_LT (worst, 1.0e-6);
        EXPECT_LT (largestStepBetweenOutputs, largestExpectedStep + 2.0 * worst + 1.0e-6);
        if (step == 1.0 || step == 4.0)
        {
            EXPECT_EQ (worst, 0.0); // whole-number positions: exactly the filtered samples
        }
    }
}
} // namespace
