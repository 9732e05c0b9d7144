#pragma once

#include "BiquadFilter.h"

// Per-engine effects: high-pass, sine folder, tanh distortion, sample-rate reduction,
// low shelf, high shelf. Stages at their neutral setting are skipped.
class FxChain
{
public:
    static constexpr int maxBlockSize = 1024;

    FxChain() noexcept;

    void prepare (int newSampleRate) noexcept;
    void reset() noexcept;
    void process (const float* input, float* output, int count) noexcept;

    int sampleRate = 48000;
    BiquadFilter highPassFilter;
    BiquadFilter lowShelfFilter;
    BiquadFilter highShelfFilter;
    float reduxPhase = 0.0f;
    float heldSample = 0.0f;
    float fold = 0.0f;
    float distortion = 0.0f;
    float reduxStep = 1.0f;

private:
    void processChunk (const float* input, float* output, int count) noexcept;
};
