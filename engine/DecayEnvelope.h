#pragma once

#include <cmath>

// Exponential decay whose level falls by 60 dB over decayMs. With softAttack set the
// level the renderer sees ("output") glides up toward a freshly triggered value instead of
// jumping, which removes the click of a hard restart.
class DecayEnvelope
{
public:
    float value = 0.0f;
    float output = 0.0f;
    float decayMs = 500.0f;
    float coefficient = 0.9f;
    float sampleRate = 48000.0f;
    bool softAttack = true;

    void setDecayMs (float ms) noexcept
    {
        decayMs = ms;
        updateCoefficient();
    }

    void setSampleRate (float rate) noexcept
    {
        sampleRate = rate;
        updateCoefficient();
    }

    void trigger() noexcept { value = 1.0f; }

    float getNextSample() noexcept
    {
        const float v = value;
        const float o = output;
        float candidate = v;

        if (v > o && softAttack)
            candidate = static_cast<float> (static_cast<double> (o) * 1.002 + 0.002);

        if (candidate > v)
            candidate = v;

        output = candidate;
        value = v * coefficient;
        return candidate;
    }

private:
    void updateCoefficient() noexcept
    {
        // Kept in this exact order of single-precision steps: the per-sample multiplier is
        // part of the sound and must not drift with a reformulation.
        const float seconds = decayMs / 1000.0f;
        const float samples = seconds * sampleRate;
        const float decibelsPerSample = -60.0f / samples;
        coefficient = std::pow (10.0f, decibelsPerSample * 0.05f);
    }
};
