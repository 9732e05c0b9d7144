/*
 * Holds the per-index tables of ids, display names and defaults, and turns a normalised value into
 * real units and display text. parameterValueToText maps x through mapParameterValue, then formats
 * the result by index; parameterTextFunction wraps that for the host. The case lists in both
 * switches go by the same indices as the tables.
 */
#include "ParameterTable.h"

#include <cmath>

// Each name sits at its parameter's index, followed by a nullptr terminator; the defaults table
// below has no terminator.
const char* const parameterIds[numParameters + 1] = {
    "Mode", "Tune", "Decay", "Width", "SweepSpeed", "SweepRange", "SweepDirection", "LfoSpeed",
    "LfoDepth", "LfoWaveform", "SampleAndHold", "Output", "Velocity", "NoteVelocity", "NotePitch",
    "XFreqB", "XModB", "XFreqC", "XFreqD", "XEgD", "XFreqE", "XModE", "XFbE", "MatrixShFilter",
    "MatrixShDecay", "MatrixShPitch", "MatrixLfoFilter", "MatrixLfoDecay", "Lfo10x", "NoiseMix",
    "PitchBend", "ArpRepeat", "ArpOct", "ArpSpeed", "ArpSync", "ArpActive", "FxFold", "FxDistort",
    "FxRedux", "FxHiPass", "FxLow", "FxHigh", "DelayLeft", "DelayRight", "DelayFb", "DelayHigh",
    "DelayMix", "DelaySync", "PolyMode", "RetriggerLfo", "ClickMode", nullptr
};

const char* const parameterNames[numParameters + 1] = {
    "Mode", "Tune", "Decay", "Width", "Sweep Speed", "Sweep Range", "Sweep Direction", "Lfo Speed",
    "Lfo Depth", "Lfo Waveform", "Sample & Hold", "Output", "Velocity", "Note Velocity", "Note Pitch",
    "Freq B", "Mod B", "Freq C", "Freq D", "Eg D", "Freq E", "Mod E", "Fb E", "S/H Filter",
    "S/H Decay", "S/H Pitch", "LFO Filter", "LFO Decay", "LFO 10x Speed", "Noise Mix",
    "Pitch Bend", "Arp Repeat", "Arp Octave", "Arp Speed", "Arp Sync", "Arp Active", "Fx Fold",
    "Fx Distort", "Fx Redux", "Fx Hi Pass", "Fx Low", "Fx High", "Delay Left", "Delay Right",
    "Delay Feedback", "Delay High", "Delay Mix", "Delay Sync", "Poly Mode", "Retrigger LFO",
    "Click Mode", nullptr
};

const float parameterDefaults[numParameters] = {
    0.0f,  0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f,   //  0 -  9
    0.5f,  0.82f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,  // 10 - 19
    0.5f,  0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f,   // 20 - 29
    0.5f,  0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f,   // 30 - 39
    0.5f,  0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f,   // 40 - 49
    0.0f                                                            // 50
};

namespace
{
    // The float curves use the 32-bit reciprocals of their divisors, as the stored presets
    // and the engines were tuned with these exact values.
    constexpr float reciprocal7 = 0.14285715f;
    constexpr float reciprocal15 = 0.06666667f;
    constexpr float reciprocal99 = 0.01010101f;
    constexpr float reciprocal999 = 0.001001001f;

    // Exactly 0.5 counts as on, matching the x >= 0.5f test that picks the switch text.
    double switchValue (double x) { return x >= 0.5 ? 1.0 : 0.0; }
    // Level 0 shows as -60 dB; otherwise the line runs from -40 dB towards 6 dB at 1, so x 0.5
    // gives -17 dB.
    double decibelsFromLevel (double x) { return x == 0.0 ? -60.0 : 46.0 * x - 40.0; }

    // The cast truncates, so 0.999 shows as 99%.
    juce::String percentText (double m) { return juce::String ((int) (100.0 * m)) + "%"; }
    juce::String decimalsText (double m, int decimals) { return juce::String (m, decimals, false); }

    // Below 1000 the value is truncated to whole Hz; from 1000 it shows in kHz with one decimal,
    // so 15600 gives 15.6 kHz.
    juce::String frequencyText (double m)
    {
        if (m < 1000.0)
            return juce::String ((int) m) + " Hz";
        return juce::String (m / 1000.0, 1, false) + " kHz";
    }

    juce::String ratioPercentText (double m)
    {
        // m from 0 to 1 gives 2^-1 to 2^1, shown as 50% to 200%, with 0.5 at 100%; rounded, not
        // truncated.
        const float ratio = std::pow (2.0f, 2.0f * (float) m - 1.0f) * 100.0f;
        return juce::String ((int) std::lround (ratio)) + "%";
    }

    juce::String delayMillisecondsText (double m)
    {
        const float s = (float) m;
        // Receives 0.8 x for the delay times, so x 1 gives 10^1.6 - 1 ≈ 38.8, times reciprocal99 ≈
        // 0.392, times 970 plus 30 ≈ 410 ms; x 0 gives 30 ms.
        const float ms = (std::pow (10.0f, 2.0f * s) - 1.0f) * reciprocal99 * 970.0f + 30.0f;
        return juce::String ((int) ms) + " ms";
    }

    // upper is x >= 0.5; the default gives On/Off to 10, 28, 34, 35 and 47.
    const char* switchText (int index, bool upper)
    {
        switch (index)
        {
            case 6:  return upper ? "Down" : "Up";
            case 9:  return upper ? "Triangle" : "Square";
            case 48: return upper ? "Poly" : "Mono";
            case 49: return upper ? "Sync" : "Free";
            case 50: return upper ? "Click" : "Soft";
            default: return upper ? "On" : "Off";
        }
    }
}

double mapParameterValue (double x, int index)
{
    // The float copy feeds the pow curves, so their results come from float arithmetic.
    const float xf = (float) x;

    switch (index)
    {
        // 5.999 keeps x 1 at mode 5, giving six modes 0..5, shown as A to F.
        case 0:  return (double) (int) (5.999 * x);
        // Runs 0 to 1 along (2^(3x) - 1) / 7; x 0.5 gives about 0.261.
        case 4:  return (double) ((std::pow (2.0f, 3.0f * xf) - 1.0f) * reciprocal7);
        // Index 28 is not listed, so it maps to x unchanged even though its text is On/Off.
        case 6: case 9: case 10: case 34: case 35: case 47:
            return switchValue (x);
        // 0.1 Hz at 0 to 50 Hz at 1; x 0.5 gives (4 - 1) / 15 × 49.9 + 0.1 ≈ 10.08 Hz.
        case 7:  return (double) ((std::pow (2.0f, 4.0f * xf) - 1.0f) * reciprocal15) * 49.9 + 0.1;
        case 11: case 29:
            return decibelsFromLevel (x);
        case 30: return (double) (int) (24.999 * x);
        case 31: case 32:
            // Whole steps 1 to 4; 3.999 keeps x 1 at 4.
            return (double) (int) (3.999 * x + 1.0);
        // 1000 at 0 up to 192000 at 1, since the bracket times reciprocal999 is then 1.
        case 38: return (double) ((std::pow (10.0f, 3.0f * xf) - 1.0f) * reciprocal999 * 191000.0f + 1000.0f);
        // 10 at 0 up to 400 at 1.
        case 39: return (double) ((std::pow (10.0f, 2.0f * xf) - 1.0f) * reciprocal99 * 390.0f + 10.0f);
        case 40: case 41:
            return 24.0 * x - 12.0;
        case 42: case 43:
            return 0.8 * x;
        case 44: return 30.0 * x - 30.0;
        // 400 at 0 up to 16000 at 1.
        case 45: return (double) ((std::pow (10.0f, 2.0f * xf) - 1.0f) * reciprocal99 * 15600.0f + 400.0f);
        default: return x;
    }
}

juce::String parameterValueToText (float x, int index)
{
    const double m = mapParameterValue ((double) x, index);

    switch (index)
    {
        case 0:
            // jlimit keeps the letter within A..F even for x outside 0..1.
            return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 5, (int) m)));

        case 1: case 2: case 3: case 4: case 5: case 8: case 12: case 13: case 14:
        case 23: case 24: case 36: case 37: case 46:
            return percentText (m);

        case 6: case 9: case 10: case 28: case 34: case 35: case 47: case 48: case 49: case 50:
            // Chooses the text from x itself, not from the mapped value.
            return switchText (index, x >= 0.5f);

        case 7:  return decimalsText (m, 2) + " Hz";
        case 11: case 29: case 40: case 41: case 44:
            return decimalsText (m, 1) + "dB";

        case 15: case 16: case 17: case 18: case 19: case 20: case 21: case 22:
            return ratioPercentText (m);

        // Index 25 maps unchanged, so x 0..1 shows as 0% to 200%.
        case 25: return juce::String ((int) (200.0 * m)) + "%";
        case 30: return juce::String ((int) m) + " semitones";
        case 31: return juce::String ((int) m) + "x";
        case 32: return juce::String ((int) m) + " Oct";
        case 38: case 45:
            return frequencyText (m);
        case 39: return juce::String ((int) m) + " Hz";
        case 42: case 43:
            return delayMillisecondsText (m);

        default: // 26, 27, 33 and any index outside the table
            return decimalsText (m, 2);
    }
}

std::function<juce::String (float, int)> parameterTextFunction (int index)
{
    return [index] (float value, int maximumStringLength)
    {
        // A zero or negative length yields an empty string before substring is reached.
        if (maximumStringLength <= 0)
            return juce::String();
        return parameterValueToText (value, index).substring (0, maximumStringLength);
    };
}
