#pragma once

#include <juce_core/juce_core.h>

// A tempo-synced note length chosen from a normalised value: ten lengths from 1/64 to
// 8 bars, each as triplet, straight or dotted (thirty values). Built on the spot, never stored.
class SyncDivision
{
public:
    explicit SyncDivision (float normalisedValue) noexcept;

    // Length in samples, not rounded. Tempos below 1 bpm are treated as 1 bpm, so the result
    // is always finite and positive for a positive sample rate.
    double getLengthInSamples (int sampleRate, int bpm) const noexcept;

    juce::String toString() const;

    // Truncates a host tempo to whole beats per minute for getLengthInSamples. Tempos below 1
    // (including 0, negative values and NaN) give 1 and huge or infinite ones are capped, so
    // no tempo ever reaches an undefined float-to-int conversion.
    static int toWholeBeatsPerMinute (float bpm) noexcept;

    static constexpr int maxWholeBeatsPerMinute = 1000000;

    int numerator = 1;
    int denominator = 1;
    bool triplet = false;
    bool dotted = false;
};
