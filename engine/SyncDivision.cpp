#include "SyncDivision.h"

SyncDivision::SyncDivision (float normalisedValue) noexcept
{
    const float t = (float) ((double) normalisedValue * 9.999);

    // Values outside 0..1 select no table length and give one bar. Those beyond the int range
    // (or NaN) are kept away from the conversions, which would be undefined for them.
    int v = -1;
    int third = 1;

    if (t >= -2147483648.0f && t < 2147483648.0f)
    {
        v = (int) t;
        third = (int) ((t - (float) v) * 3.0f);
    }

    switch (v)
    {
        case 0: numerator = 1; denominator = 64; break;
        case 1: numerator = 1; denominator = 32; break;
        case 2: numerator = 1; denominator = 16; break;
        case 3: numerator = 1; denominator = 8;  break;
        case 4: numerator = 1; denominator = 4;  break;
        case 5: numerator = 1; denominator = 2;  break;
        case 6: numerator = 1; denominator = 1;  break;
        case 7: numerator = 2; denominator = 1;  break;
        case 8: numerator = 4; denominator = 1;  break;
        case 9: numerator = 8; denominator = 1;  break;
        default: numerator = 1; denominator = 1; break;
    }

    triplet = third == 0;
    dotted = third == 2;
}

double SyncDivision::getLengthInSamples (int sampleRate, int bpm) const noexcept
{
    // A tempo of 0 would divide by zero and a negative one would give a negative length.
    const int safeBpm = bpm < 1 ? 1 : bpm;
    const double samplesPerBeat = (double) sampleRate / ((double) safeBpm / 60.0);

    double beats = (double) numerator / (double) denominator * 4.0;

    if (triplet)
        beats = beats * 0.666666667;

    if (dotted)
        return beats * 1.5 * samplesPerBeat;

    return beats * samplesPerBeat;
}

juce::String SyncDivision::toString() const
{
    juce::String text = denominator > 1 ? juce::String::formatted ("%d/%d", numerator, denominator)
                                        : juce::String::formatted ("%d", numerator);
    if (triplet)
        text << "T";

    if (dotted)
        text << "D";

    return text;
}

int SyncDivision::toWholeBeatsPerMinute (float bpm) noexcept
{
    if (! (bpm >= 1.0f))
        return 1;

    if (bpm >= (float) maxWholeBeatsPerMinute)
        return maxWholeBeatsPerMinute;

    return (int) bpm;
}
