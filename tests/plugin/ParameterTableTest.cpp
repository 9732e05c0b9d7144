/*
 * Checks the free functions and tables of the parameter table. It covers the text a host shows for
 * a normalised value, the curves that turn a normalised value into a plain one, the text callback
 * that cuts its result to a length, and the id and name arrays. Parameters are addressed by number
 * throughout, so reordering the table shows up here as a mismatch at a given index.
 */
#include <gtest/gtest.h>

#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"

namespace
{
    // One row of expected text: the parameter index, the normalised value fed in, and the exact
    // string required for it.
    struct TextCase
    {
        int index;
        float x;
        const char* text;
    };

    // Converts the JUCE string to std::string so EXPECT_EQ can compare it with a C string literal
    // and print both sides on failure.
    std::string text (float x, int index) { return parameterValueToText (x, index).toStdString(); }
}

TEST (ParameterTable, DefaultTextsAsAHostShowsThem)
{
    // One expected string per parameter, in table order, for the value in parameterDefaults at the
    // same index.
    const char* expected[numParameters] = {
        "A", "50%", "50%", "50%", "26%", "0%", "Down", "10.08 Hz", "0%", "Triangle",
        "On", "-2.3dB", "100%", "0%", "0%", "100%", "100%", "100%", "100%", "100%",
        "100%", "100%", "100%", "0%", "0%", "100%", "0.00", "0.00", "Off", "-60.0dB",
        "12 semitones", "2x", "2 Oct", "0.50", "On", "On", "0%", "0%", "192.0 kHz", "10 Hz",
        "0.0dB", "0.0dB", "82 ms", "82 ms", "-15.0dB", "1.8 kHz", "0%", "Off", "Mono", "Free",
        "Soft"
    };

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (text (parameterDefaults[i], i), expected[i]) << "index " << i << " " << parameterIds[i];
}

TEST (ParameterTable, TextsAtTheEdgesOfEachFormat)
{
    // An index outside the table, such as 60 or -1, falls back to the plain value with two
    // decimals. Index 45 switches from Hz to kHz between 0.3409 and 0.341.
    const TextCase cases[] = {
        { 11, 0.0f, "-60.0dB" }, { 11, 0.0001f, "-40.0dB" }, { 11, 1.0f, "6.0dB" },
        { 29, 0.0f, "-60.0dB" }, { 29, 0.0001f, "-40.0dB" }, { 29, 1.0f, "6.0dB" },
        { 2, 0.29f, "28%" }, { 2, 0.3f, "30%" },            // percent truncates the float value
        { 40, 0.4999f, "-0.0dB" },                           // a rounded negative keeps its sign
        { 45, 0.3409f, "999 Hz" }, { 45, 0.341f, "1.0 kHz" },
        { 38, 0.0f, "1.0 kHz" }, { 39, 1.0f, "400 Hz" },
        { 0, 1.0f, "F" }, { 0, 0.8333f, "E" }, { 30, 1.0f, "24 semitones" }, { 31, 1.0f, "4x" },
        { 32, 0.0f, "1 Oct" }, { 25, 1.0f, "200%" }, { 25, 0.0f, "0%" },
        { 15, 0.0f, "50%" }, { 15, 1.0f, "200%" }, { 22, 0.5f, "100%" },
        { 42, 0.0f, "30 ms" }, { 43, 1.0f, "410 ms" }, { 7, 0.0f, "0.10 Hz" }, { 7, 1.0f, "50.00 Hz" },
        { 60, 0.25f, "0.25" }, { -1, 0.25f, "0.25" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (text (c.x, c.index), c.text) << "index " << c.index << " x " << c.x;
}

TEST (ParameterTable, SwitchesChangeTextExactlyAtOneHalf)
{
    // Each switch turns at exactly 0.5: 0.25 and 0.4999 both give the lower text, and 0.5 gives
    // the upper.
    const struct { int index; const char* below; const char* above; } switches[] = {
        { 6, "Up", "Down" }, { 9, "Square", "Triangle" }, { 10, "Off", "On" }, { 28, "Off", "On" },
        { 34, "Off", "On" }, { 35, "Off", "On" }, { 47, "Off", "On" }, { 48, "Mono", "Poly" },
        { 49, "Free", "Sync" }, { 50, "Soft", "Click" },
    };

    for (const auto& s : switches)
    {
        EXPECT_EQ (text (0.25f, s.index), s.below) << s.index;
        EXPECT_EQ (text (0.4999f, s.index), s.below) << s.index;
        EXPECT_EQ (text (0.5f, s.index), s.above) << s.index;
    }
}

TEST (ParameterTable, MappingCurves)
{
    EXPECT_EQ (mapParameterValue (1.0, 0), 5.0);
    // The expected value is computed in float arithmetic and widened to double, because EXPECT_EQ
    // demands a bit-exact match with the curve's result.
    EXPECT_EQ (mapParameterValue (0.5, 4), (double) ((2.8284271f - 1.0f) * 0.14285715f));
    EXPECT_NEAR (mapParameterValue (0.5, 7), 10.08, 1e-6);
    EXPECT_EQ (mapParameterValue (1.0, 38), 192000.0);
    EXPECT_EQ (mapParameterValue (0.0, 38), 1000.0);
    EXPECT_EQ (mapParameterValue (0.5, 42), 0.4);
    EXPECT_EQ (mapParameterValue (0.5, 44), -15.0);
    EXPECT_EQ (mapParameterValue (0.4999, 6), 0.0);
    EXPECT_EQ (mapParameterValue (0.5, 6), 1.0);

    // Negative indices, the last switches 48 to 50 and indices past the table all return the
    // normalised value unchanged.
    for (int index : { -3, 48, 49, 50, 51, 100 })
        EXPECT_EQ (mapParameterValue (0.37, index), 0.37) << index;
}

TEST (ParameterTable, HostTextIsCutToTheRequestedLength)
{
    // The callback cuts its text to the given length, so "Triangle" becomes "Tria" and "10.08 Hz"
    // becomes "10.0". A length of zero or below yields an empty string.
    EXPECT_EQ (parameterTextFunction (9) (0.5f, 4), "Tria");
    EXPECT_EQ (parameterTextFunction (7) (0.5f, 4), "10.0");
    EXPECT_EQ (parameterTextFunction (7) (0.5f, 100), "10.08 Hz");
    EXPECT_EQ (parameterTextFunction (7) (0.5f, 0), "");
    EXPECT_EQ (parameterTextFunction (7) (0.5f, -2), "");
}

TEST (ParameterTable, TablesAreNullTerminated)
{
    // Each table carries one extra nullptr entry after the last parameter, so code can walk it
    // without knowing numParameters.
    EXPECT_EQ (parameterIds[numParameters], nullptr);
    EXPECT_EQ (parameterNames[numParameters], nullptr);
    EXPECT_STREQ (parameterIds[4], "SweepSpeed");
    EXPECT_STREQ (parameterNames[23], "S/H Filter");
    EXPECT_STREQ (parameterNames[50], "Click Mode");
}
