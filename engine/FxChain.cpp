#include "FxChain.h"

#include <cmath>

FxChain::FxChain() noexcept
{
    highPassFilter.type = BiquadFilter::highPass;
    highPassFilter.setQ (0.6f);
    highPassFilter.cutoff = 10.0f;

    lowShelfFilter.type = BiquadFilter::lowShelf;
    lowShelfFilter.cutoff = 90.0f;
    lowShelfFilter.setQ (0.707f);
    lowShelfFilter.setGainDecibels (0.0f);

    highShelfFilter.type = BiquadFilter::highShelf;
    highShelfFilter.cutoff = 4000.0f;
    highShelfFilter.setQ (0.707f);
    highShelfFilter.setGainDecibels (0.0f);

    prepare (48000);
}

void FxChain::prepare (int newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    highPassFilter.setSampleRate ((float) newSampleRate);
    lowShelfFilter.setSampleRate ((float) newSampleRate);
    highShelfFilter.setSampleRate ((float) newSampleRate);
    highPassFilter.reset();
    lowShelfFilter.reset();
    highShelfFilter.reset();
    reduxPhase = 0.0f;
}

void FxChain::reset() noexcept
{
    highPassFilter.reset();
    lowShelfFilter.reset();
    highShelfFilter.reset();
    reduxPhase = 0.0f;
}

void FxChain::process (const float* input, float* output, int count) noexcept
{
    // Every stage is causal and keeps its state across calls, so longer blocks are
    // processed in working-buffer sized pieces with the same result.
    while (count > 0)
    {
        const int n = count < maxBlockSize ? count : maxBlockSize;
        processChunk (input, output, n);
        input += n;
        output += n;
        count -= n;
    }
}

void FxChain::processChunk (const float* input, float* output, int count) noexcept
{
    // Local copies keep the filter states in registers, and consecutive filters share one loop
    // so that their recursions overlap instead of running one after another over the block.
    // Each filter still sees the same samples in the same order, so the result is unchanged.
    BiquadFilter highPass = highPassFilter;
    BiquadFilter lowShelf = lowShelfFilter;
    BiquadFilter highShelf = highShelfFilter;

    if (! (fold > 0.0f) && ! (distortion > 0.0f) && ! (reduxStep < 1.0f))
    {
        for (int i = 0; i < count; ++i)
            output[i] = highShelf.processSample (lowShelf.processSample (highPass.processSample (input[i])));
    }
    else
    {
        float buffer[maxBlockSize];
        highPass.processBlock (input, buffer, count);

        if (fold > 0.0f)
        {
            const double m = (double) (fold * fold * 15.0f) + 0.5;
            for (int i = 0; i < count; ++i)
                buffer[i] = std::sin ((float) ((double) buffer[i] * m));
        }

        if (distortion > 0.0f)
        {
            const float m = distortion * distortion * 15.0f + 1.0f;
            for (int i = 0; i < count; ++i)
                buffer[i] = std::tanh (buffer[i] * m);
        }

        if (reduxStep < 1.0f)
        {
            for (int i = 0; i < count; ++i)
            {
                reduxPhase += reduxStep;
                if (reduxPhase >= 1.0f)
                {
                    heldSample = buffer[i];
                    reduxPhase -= 1.0f;
                }
                buffer[i] = heldSample;
            }
        }

        for (int i = 0; i < count; ++i)
            output[i] = highShelf.processSample (lowShelf.processSample (buffer[i]));
    }

    highPassFilter = highPass;
    lowShelfFilter = lowShelf;
    highShelfFilter = highShelf;
}
