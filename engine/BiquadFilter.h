#pragma once

// Single-precision first/second-order recursive filter with nine coefficient formulas.
// Settings take effect at the next updateCoefficients(); the state survives retuning.
class BiquadFilter
{
public:
    enum Type
    {
        onePoleLowPass = 0,
        onePoleHighPass = 1,
        lowPass = 2,
        highPass = 3,
        bandPass = 4,
        notch = 5,
        peak = 6,
        lowShelf = 7,
        highShelf = 8
    };

    BiquadFilter() noexcept = default;
    BiquadFilter (int filterType, float rate) noexcept;

    float getSampleRate() const noexcept { return sampleRate; }
    void setSampleRate (float rate) noexcept;

    float getGainDecibels() const noexcept { return gainDecibels; }
    void setGainDecibels (float dB) noexcept;

    float getGainLinear() const noexcept { return gainLinear; }
    void setGainLinear (float gain) noexcept;

    float getQ() const noexcept { return q; }
    void setQ (float value) noexcept;

    void updateCoefficients() noexcept;

    float processSample (float input) noexcept
    {
        const float y = b0 * input + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = input;
        y2 = y1;
        y1 = y;
        return y;
    }

    void processBlock (const float* input, float* output, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            output[i] = processSample (input[i]);
    }

    void reset() noexcept
    {
        x1 = x2 = y1 = y2 = 0.0f;
    }

    double getMagnitudeAt (float frequency) const noexcept;

    // Approximates tan (pi * x / 2) for x in (-1, 1).
    static float fastTan (float x) noexcept;

    // Only the state is cleared by the default constructor; the other defaults just keep
    // every field defined until the owner configures the filter.
    float sampleRate = 48000.0f;
    float inverseSampleRate = 1.0f / 48000.0f;
    float gainDecibels = 0.0f;
    float q = 0.5f;
    float a1 = 0.0f, a2 = 0.0f;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f;
    float y1 = 0.0f, y2 = 0.0f;
    float gainLinear = 1.0f;
    int type = lowPass;
    float cutoff = 1000.0f;
};
