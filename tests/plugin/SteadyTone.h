#pragma once

// A tone whose internal render does not depend on how blocks cut it into chunks (one note at the
// very start, a fixed cutoff), and the exact output a host rate must give for it: the 192 kHz
// render (which is the filtered internal signal itself) read at the positions the decimator steps
// through, with its interpolation. A block size that reads what was not rendered, drops out or
// lags differs from it. Shared by the block-size tests and the block-size sweep tool.

#include "ProcessorHarness.h"

#include <functional>
#include <vector>

namespace steady_tone
{
    inline std::vector<float> render (double rate, int totalSamples, const std::function<int (int)>& blockSize)
    {
        processor_harness::Harness h (rate, 4096);
        h.set ("Mode", 0.0f);
        h.set ("Width", 0.0f);
        h.set ("Decay", 1.0f);
        h.set ("ArpActive", 0.0f);

        std::vector<float> out;
        out.reserve ((size_t) totalSamples);

        for (int block = 0; (int) out.size() < totalSamples; ++block)
        {
            const int n = blockSize (block);
            h.process (n, block == 0 ? std::vector<processor_harness::Event> { { 0, processor_harness::noteOn (60) } }
                                     : std::vector<processor_harness::Event> {});
            const float* left = h.buffer.getReadPointer (0);
            out.insert (out.end(), left, left + n);
        }

        out.resize ((size_t) totalSamples);
        return out;
    }

    inline std::vector<float> expected (double rate, int totalSamples)
    {
        const double step = 192000.0 / rate;
        const auto filtered = render (192000.0, (int) ((double) totalSamples * step) + 4, [] (int) { return 4096; });

        std::vector<float> out ((size_t) totalSamples);
        double position = FirDecimator::numTaps;
        size_t lap = 0;

        for (auto& sample : out)
        {
            const int j = (int) position;
            const float f = (float) (position - (double) j);
            const size_t k = lap + (size_t) j - FirDecimator::numTaps;
            sample = (1.0f - f) * filtered[k] + f * filtered[k + 1];

            position += step;
            if (position >= (double) FirDecimator::ringSize)
            {
                position -= (double) FirDecimator::ringSize;
                lap += FirDecimator::ringSize;
            }
        }

        return out;
    }
}
