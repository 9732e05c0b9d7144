/*
 * Shared helpers for the engine tests. makeEngine builds a VoiceEngine from parameter defaults
 * plus overrides and prepares it at engineRate. renderSamples pulls audio from it in
 * processor-sized chunks, and msToSamples converts times at that same rate. rms, dominantFrequency
 * and correlation then measure the rendered buffers over a window [start, start + length). The
 * measuring helpers do no bounds checks, so callers must keep that window inside the buffer.
 */
#pragma once

#include "engine/VoiceEngine.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <utility>
#include <vector>

namespace quillmere_test
{
// makeEngine prepares at this rate and msToSamples converts with it, so times in tests line up
// with rendered sample positions.
constexpr int engineRate = 192000;

inline bool isArpeggiatorIndex (int index)
{
    // True for indexes 31 to 35 and 48; makeEngine pushes no default for these.
    return (index >= 31 && index <= 35) || index == 48;
}

// An engine as the processor sets it up: every engine parameter pushed with its default
// (plus the given overrides), then prepared at 192 kHz. Engines are large: keep them on the heap.
inline std::unique_ptr<VoiceEngine> makeEngine (std::vector<std::pair<int, double>> overrides = {},
                                                int engineNumber = 1)
{
    auto engine = std::make_unique<VoiceEngine> (engineNumber);

    // Defaults go first so the overrides below replace them; overrides are applied in order, so a
    // repeated index ends at its last value.
    for (int i = 0; i < VoiceEngine::numParameters; ++i)
        if (! isArpeggiatorIndex (i))
            engine->setParameter (i, (double) parameterDefaults[i]);

    for (const auto& [index, value] : overrides)
        engine->setParameter (index, value);

    // Prepared only after every parameter is set.
    engine->prepare (engineRate);
    return engine;
}

struct StereoBlock
{
    std::vector<float> left, right;
};

// Renders numSamples in calls of at most chunk samples, as the processor does.
inline StereoBlock renderSamples (VoiceEngine& engine, int numSamples, int chunk = 64)
{
    StereoBlock out;
    out.left.resize ((size_t) numSamples);
    out.right.resize ((size_t) numSamples);

    // The last call gets the remainder: 150 samples with chunk 64 render as 64, 64 and 22.
    for (int pos = 0; pos < numSamples; pos += chunk)
    {
        const int n = std::min (chunk, numSamples - pos);
        engine.render (out.left.data() + pos, out.right.data() + pos, n);
    }
    return out;
}

inline int msToSamples (double ms)
{
    // Truncates toward zero: 40 ms gives 0.04 × 192000 = 7680 samples.
    return (int) (ms * 0.001 * engineRate);
}

inline double rms (const std::vector<float>& x, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += (double) x[(size_t) i] * (double) x[(size_t) i];
    // A length of 0 makes this 0/0, which is NaN.
    return std::sqrt (sum / length);
}

// Frequency of the strongest spectral peak in a window (Hann window, zero-padded FFT,
// parabolic interpolation on the log magnitude), searched between minHz and maxHz.
inline double dominantFrequency (const std::vector<float>& x, int start, int length,
                                 double minHz = 20.0, double maxHz = 20000.0)
{
    // Smallest power of two at least four times the window. A 40 ms window (7680 samples) pads to
    // 32768, so bins are 192000 / 32768 ≈ 5.86 Hz apart.
    int size = 1;
    while (size < 4 * length)
        size <<= 1;

    std::vector<std::complex<double>> bins ((size_t) size);
    for (int i = 0; i < length; ++i)
    {
        // Hann weight, 0 at i = 0 and 1 at i = length / 2.
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * i / length);
        bins[(size_t) i] = (double) x[(size_t) (start + i)] * w;
    }

    // In-place iterative radix-2 FFT.
    for (int i = 1, j = 0; i < size; ++i)
    {
        // Adds 1 to j in bit-reversed order, so j is always the bit-reversal of i; swapping only
        // when i < j exchanges each pair once.
        int bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (bins[(size_t) i], bins[(size_t) j]);
    }
    for (int len = 2; len <= size; len <<= 1)
    {
        // Twiddle factor e^(-2πi/len), advanced by multiplication for each butterfly in a block.
        const auto step = std::polar (1.0, -2.0 * M_PI / len);
        for (int i = 0; i < size; i += len)
        {
            std::complex<double> w (1.0);
            for (int k = 0; k < len / 2; ++k, w *= step)
            {
                const auto u = bins[(size_t) (i + k)];
                const auto v = bins[(size_t) (i + k + len / 2)] * w;
                bins[(size_t) (i + k)] = u + v;
                bins[(size_t) (i + k + len / 2)] = u - v;
            }
        }
    }

    const double binHz = (double) engineRate / size;
    // lo ≥ 1 and hi ≤ size/2 − 2 keep best − 1 and best + 1 valid bins below the Nyquist bin. With
    // 5.86 Hz bins, minHz 20 gives lo = 3.
    const int lo = std::max (1, (int) (minHz / binHz));
    const int hi = std::min (size / 2 - 2, (int) (maxHz / binHz));
    int best = lo;
    for (int k = lo; k <= hi; ++k)
        if (std::abs (bins[(size_t) k]) > std::abs (bins[(size_t) best]))
            best = k;

    // The 1e-30 keeps log away from an exactly zero bin.
    const double a = std::log (std::abs (bins[(size_t) best - 1]) + 1e-30);
    const double b = std::log (std::abs (bins[(size_t) best]) + 1e-30);
    const double c = std::log (std::abs (bins[(size_t) best + 1]) + 1e-30);
    // Vertex of the parabola through the three log magnitudes; equal neighbours (a = c) give
    // offset 0, the bin centre itself.
    const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
    return (best + offset) * binHz;
}

inline double correlation (const std::vector<float>& a, const std::vector<float>& b, int start, int length)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        ab += (double) a[(size_t) i] * b[(size_t) i];
        aa += (double) a[(size_t) i] * a[(size_t) i];
        bb += (double) b[(size_t) i] * b[(size_t) i];
    }
    // Normalised dot product with no mean removed: +1 for identical shapes, −1 for inverted ones.
    // All-zero input divides by zero.
    return ab / std::sqrt (aa * bb);
}
} // namespace quillmere_test
