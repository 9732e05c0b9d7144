#include "FirDecimator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const double FirDecimator::firCoefficients[FirDecimator::numTaps] = {
    0.0009012626287,  0.0008272968995,  0.0005155131938,  -0.0005497180772, -0.002353359526,
    -0.004509905161,  -0.006307031919,  -0.006934527786,  -0.00583859157,   -0.003053434698,
    0.0006624699835,  0.003999109101,   0.00557340905,    0.004547767737,   0.001109090325,
    -0.003431278244,  -0.007063021262,  -0.007897662205,  -0.005082447266,  0.000627700199,
    0.006966226335,   0.010989108,      0.01037075823,    0.004621360011,   -0.004368135197,
    -0.0128211127,    -0.0165487066,    -0.0128719907,    -0.002164400972,  0.01175881442,
    0.02278324465,    0.02490009417,    0.01501300534,    -0.005024536671,  -0.02813440344,
    -0.04388146053,   -0.04201141869,   -0.01644975782,   0.03176085026,    0.09382601365,
    0.1553100082,     0.200410705,      0.2169631119,     0.200410705,      0.1553100082,
    0.09382601365,    0.03176085026,    -0.01644975782,   -0.04201141869,   -0.04388146053,
    -0.02813440344,   -0.005024536671,  0.01501300534,    0.02490009417,    0.02278324465,
    0.01175881442,    -0.002164400972,  -0.0128719907,    -0.0165487066,    -0.0128211127,
    -0.004368135197,  0.004621360011,   0.01037075823,    0.01098910800,    0.006966226335,
    0.000627700199,   -0.005082447266,  -0.007897662205,  -0.007063021262,  -0.003431278244,
    0.001109090325,   0.004547767737,   0.00557340905,    0.003999109101,   0.0006624699835,
    -0.003053434698,  -0.00583859157,   -0.006934527786,  -0.006307031919,  -0.004509905161,
    -0.002353359526,  -0.0005497180772, 0.0005155131938,  0.0008272968995,  0.0009012626287,
};

namespace
{
struct SingleCoefficients
{
    float c[FirDecimator::numTaps];

    SingleCoefficients() noexcept
    {
        for (int k = 0; k < FirDecimator::numTaps; ++k)
            c[k] = (float) FirDecimator::firCoefficients[k];
    }
};

const SingleCoefficients& singleCoefficients() noexcept
{
    static const SingleCoefficients table;
    return table;
}

constexpr int ringMask = FirDecimator::ringSize - 1;
constexpr int lastTap = FirDecimator::numTaps - 1;

// Four lanes of floats; element-wise operations are the same IEEE single-precision operations
// as the scalar ones.
typedef float Lanes __attribute__ ((vector_size (16)));
constexpr int lanes = 4;
constexpr int lanesPerBlock = 4;
constexpr int blockWidth = lanes * lanesPerBlock;

inline Lanes loadLanes (const float* p) noexcept
{
    Lanes v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

// Filters blockWidth consecutive outputs whose inputs (and 84 samples of history before them)
// are contiguous. Each output still sums its 85 products in order of k, exactly as one by one;
// the outputs just run side by side.
inline void filterBlock (const float* c, const float* x, float* y) noexcept
{
    Lanes sums[lanesPerBlock] = {};

    for (int k = 0; k < FirDecimator::numTaps; ++k)
    {
        const Lanes ck = Lanes {} + c[k];
        const float* const xk = x - k;

        for (int l = 0; l < lanesPerBlock; ++l)
            sums[l] += ck * loadLanes (xk + l * lanes);
    }

    std::memcpy (y, sums, sizeof sums);
}
} // namespace

FirDecimator::FirDecimator()
    : inputRing (new float[(size_t) ringSize]()),
      outputRing (new float[(size_t) ringSize]())
{
    singleCoefficients(); // build the table now rather than on the audio thread
}

void FirDecimator::reset() noexcept
{
    std::fill (inputRing.get(), inputRing.get() + ringSize, 0.0f);
    std::fill (outputRing.get(), outputRing.get() + ringSize, 0.0f);
    writeIndex = numTaps;
    readPosition = (double) numTaps;
    lapsAhead = 0;
}

void FirDecimator::pushSamples (const float* input, int count) noexcept
{
    const float* const c = singleCoefficients().c;
    float* const in = inputRing.get();
    float* const out = outputRing.get();
    int w = writeIndex;
    int i = 0;

    while (i < count)
    {
        // Several outputs at once where neither the history nor the block wraps: each output
        // still sums its 85 products in order of k, so the result is the same as one by one,
        // but independent sums can run side by side.
        if (w >= lastTap && count - i >= blockWidth && w + blockWidth <= ringSize)
        {
            for (int j = 0; j < blockWidth; ++j)
                in[w + j] = input[i + j];

            filterBlock (c, in + w, out + w);

            i += blockWidth;
            w += blockWidth;

            if (w == ringSize)
            {
                w = 0;
                ++lapsAhead;
            }

            continue;
        }

        in[w] = input[i];

        float sum = 0.0f;

        for (int k = 0; k < numTaps; ++k)
            sum += c[k] * in[(w + ringSize - k) & ringMask];

        out[w] = sum;

        ++i;

        if (++w == ringSize)
        {
            w = 0;
            ++lapsAhead;
        }
    }

    writeIndex = w;
}

void FirDecimator::readSamples (double step, int count, float* output) noexcept
{
    if (count <= 0)
        return;

    // Nothing is readable when the reader stands at or (by rounding) past the writer.
    const double available = unreadSamples();

    // A step that is not positive (or NaN) reads nothing rather than reaching an undefined
    // conversion or standing still on one sample.
    const double readable = step > 0.0 ? available / step : 0.0;
    int m = readable >= (double) count ? count : (readable > 0.0 ? (int) readable : 0);

    const float* const out = outputRing.get();
    double position = readPosition;
    int laps = lapsAhead;
    // The last position whose interpolation weights written samples only: there the fraction
    // is 0 and the unwritten neighbour has no weight. Above 192 kHz (a step below 1) the count
    // above alone would let the last reads reach past it.
    double lastReadable = writerPosition() - 1.0;

    for (int i = 0; i < m; ++i)
    {
        if (position > lastReadable)
        {
            m = i;
            break;
        }

        const int j = (int) position;
        // The fraction is taken from the exact double difference and kept in single precision;
        // rounding the position itself to float would quantise it to 1/64 near the ring's end.
        const float f = (float) (position - (double) j);
        output[i] = (1.0f - f) * out[j] + f * out[(j + 1) & ringMask];

        position += step;

        if (position >= (double) ringSize)
        {
            position -= (double) ringSize;
            lastReadable -= (double) ringSize;
            --laps;
        }
    }

    readPosition = position;
    lapsAhead = laps;

    std::fill (output + m, output + count, 0.0f);
}

int FirDecimator::samplesNeededToRead (double step, int count) const noexcept
{
    if (count <= 0 || ! (step > 0.0))
        return 0;

    // Far more than any ring holds: the caller splits such reads anyway.
    constexpr int beyondAnyRing = 1 << 30;
    const double estimate = std::ceil ((double) count * step - unreadSamples());

    if (! (estimate < (double) beyondAnyRing))
        return beyondAnyRing;

    // The count that readSamples takes from the unread samples, with its own rounding.
    const auto enough = [this, step, count] (int k) { return unreadAfterPushing (k) / step >= (double) count; };
    int needed = std::max (0, (int) estimate);

    while (! enough (needed))
        ++needed;

    while (needed > 0 && enough (needed - 1))
        --needed;

    // With a step of 2 or more the last read lies a whole step before the end of what that
    // count leaves, so its neighbour is written. Below that, follow the read position exactly
    // as readSamples advances it: its last read must be at most one sample before the writer.
    if (step < 2.0)
    {
        double position = readPosition;
        double writer = writerPosition();

        for (int i = 1; i < count; ++i)
        {
            position += step;

            if (position >= (double) ringSize)
            {
                position -= (double) ringSize;
                writer -= (double) ringSize;
            }
        }

        int last = std::max (0, (int) std::ceil (position - writer + 1.0));

        while (position > writer + (double) (last - 1))
            ++last;

        while (last > 0 && position <= writer + (double) (last - 2))
            --last;

        needed = std::max (needed, last);
    }

    return needed;
}
