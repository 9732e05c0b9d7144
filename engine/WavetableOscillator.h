#pragma once

// Band-limited triangle oscillator. Every oscillator reads the same tables (built once,
// on first construction); phase, frequency, rates and slew memory are per oscillator.
class WavetableOscillator
{
public:
    static constexpr int tableSize = 2048;
    static constexpr int numTables = 16;       // table t (1..16) holds harmonics 1..t
    static constexpr int numHarmonics = 17;    // harmonic amplitudes, index 0..16

    struct Tables
    {
        float harmonicAmplitudes[numHarmonics];
        float tables[numTables][tableSize];    // tables[t - 1] is table t
    };

    // The shared, immutable tables. Built on first use with thread-safe initialisation.
    static const Tables& getTables();

    WavetableOscillator();

    void setSampleRate (float rate) noexcept;

    // Called before every sample, so it lives here to be inlined into the render loops.
    void setFrequency (float hz) noexcept
    {
        if ((double) hz >= (double) sampleRate * 0.5)
            hz = (float) ((double) sampleRate * 0.5);
        phaseIncrement = hz * inverseSampleRate;
        frequency = hz;
    }

    // Number of the table (1..16) the current frequency reads: the harmonics of that table
    // all lie at or below half the sample rate.
    int getTableNumber() const noexcept
    {
        const double h = ((double) sampleRate * 0.5) / (double) frequency;
        if (! (h >= 1.0)) // also catches NaN
            return 1;
        if (h >= (double) numTables)
            return numTables;
        return (int) h;
    }

    float getNextSample() noexcept
    {
        const float* table = sharedTables->tables[getTableNumber() - 1];

        const float pos = (float) (phase * (double) tableSize);
        const int i0 = (int) pos;
        const float f = pos - (float) i0;
        // An i0 of 2048 (phase just below 1 after float rounding) wraps to index 0.
        const float s0 = table[i0 & (tableSize - 1)];
        const float s1 = table[(i0 + 1) & (tableSize - 1)];
        float s = (1.0f - f) * s0 + f * s1;

        phase = phase + (double) phaseIncrement;
        if (phase >= 1.0)
            phase -= 1.0;

        const float lim = (float) ((double) frequency * 0.001);
        if (s > lastOutput)
        {
            if (s - lastOutput > lim)
                s = lastOutput + lim;
        }
        else if (lastOutput - s > lim)
        {
            s = lastOutput - lim;
        }

        lastOutput = s;
        return s;
    }

    float getHarmonicAmplitude (int k) const noexcept { return sharedTables->harmonicAmplitudes[k]; }
    const float* getTable (int t) const noexcept { return sharedTables->tables[t - 1]; }

    const Tables* sharedTables;
    double phase = 0.0;
    float phaseIncrement = 0.0f;
    float sampleRate = 48000.0f;
    float inverseSampleRate = 1.0f / 48000.0f;
    float frequency = 100.0f;
    float lastOutput = 0.0f;
};
