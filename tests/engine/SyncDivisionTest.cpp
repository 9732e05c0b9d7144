/*
 * Checks how SyncDivision turns a normalised value x into a note length and its text. The length
 * is a numerator and denominator, optionally triplet or dotted, and it also gives a length in
 * samples for a sample rate and whole beats per minute. One table pins exact forms, texts and
 * lengths at 192 kHz and 120 bpm. A sweep of x over 0..1 checks that the thirty forms appear in
 * rising order. Further tests cover the boundary between two forms, tempos at or below zero, the
 * float-to-whole tempo conversion and x outside 0..1.
 */
#include "engine/SyncDivision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// One row of expectations: the fields the constructor must produce for x, the text it must print,
// and the length in samples both as a double and after a cast to int.
struct LengthCase
{
    float x;
    const char* text;
    int numerator;
    int denominator;
    bool triplet;
    bool dotted;
    double samples; // at 192 kHz and 120 bpm, as an exact decimal figure
    // The int a caller gets by casting the length; rows whose exact figure sits just above a whole
    // number, such as 4000.000002, must still truncate to that number.
    int truncated;
};

// At 120 bpm a beat lasts 0.5 s, so a quarter at 192 kHz is 96000 samples, and the other rows
// follow from it: 1/4D = 1.5 × 96000 = 144000, 1/64 = 96000 / 16 = 6000 so 1/64T = 4000 and 1/64D
// = 9000, and 8D = 32 quarters × 1.5 = 4608000.
TEST (SyncDivision, LengthsAndTextsAt192kHzAnd120Bpm)
{
    // The rows run from the shortest form (1/64T at x = 0) to the longest (8D at x = 1) and cover
    // triplet, plain and dotted forms.
    const LengthCase cases[] = {
        { 0.0f, "1/64T", 1, 64, true, false, 4000.000002, 4000 },
        { 0.1f, "1/64D", 1, 64, false, true, 9000.0, 9000 },
        { 0.2001f, "1/16T", 1, 16, true, false, 16000.000008, 16000 },
        { 0.4f, "1/8D", 1, 8, false, true, 72000.0, 72000 },
        { 0.45005f, "1/4", 1, 4, false, false, 96000.0, 96000 },
        { 0.5f, "1/4D", 1, 4, false, true, 144000.0, 144000 },
        { 0.55006f, "1/2", 1, 2, false, false, 192000.0, 192000 },
        { 0.6001f, "1T", 1, 1, true, false, 256000.000128, 256000 },
        { 0.8f, "2D", 2, 1, false, true, 1152000.0, 1152000 },
        { 1.0f, "8D", 8, 1, false, true, 4608000.0, 4608000 },
    };

    for (const auto& c : cases)
    {
        const SyncDivision division (c.x);
        // Labels any failure in this iteration with the row's expected text.
        SCOPED_TRACE (c.text);
        EXPECT_EQ (division.numerator, c.numerator);
        EXPECT_EQ (division.denominator, c.denominator);
        EXPECT_EQ (division.triplet, c.triplet);
        EXPECT_EQ (division.dotted, c.dotted);
        EXPECT_EQ (division.toString(), juce::String (c.text));

        const double samples = division.getLengthInSamples (192000, 120);
        // A tolerance of 1e-6 demands the exact decimal figure; the int check that follows pins
        // how the cast rounds it.
        EXPECT_NEAR (samples, c.samples, 1.0e-6);
        EXPECT_EQ ((int) samples, c.truncated);
    }
}

// Ten lengths times the suffixes T, none and D, in that order within each length, give the thirty
// expected texts. Stepping x through 100001 even values from 0 to 1 and keeping each change of
// text must reproduce that list exactly, so no form may be skipped, repeated or out of order.
TEST (SyncDivision, RisingValueWalksAllThirtyFormsInOrder)
{
    const char* lengths[] = { "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8" };
    std::vector<juce::String> expected;
    for (const auto* length : lengths)
        for (const auto* suffix : { "T", "", "D" })
            expected.push_back (juce::String (length) + suffix);

    std::vector<juce::String> seen;
    for (int i = 0; i <= 100000; ++i)
    {
        const auto text = SyncDivision ((float) i / 100000.0f).toString();
        // Only changes are kept, so a form that came back after another would show up as an extra
        // entry.
        if (seen.empty() || seen.back() != text)
            seen.push_back (text);
    }

    EXPECT_EQ (seen, expected);
}

// The step from 1/64D to 1/32T lies exactly at 1/9.999 rounded to float: that value must already
// give 1/32T, and the next float toward zero the previous form.
TEST (SyncDivision, NextLengthStartsOnlyAtOneOver9999)
{
    const float start = (float) (1.0 / 9.999);
    EXPECT_EQ (SyncDivision (start).toString(), "1/32T");
    EXPECT_EQ (SyncDivision (std::nextafter (start, 0.0f)).toString(), "1/64D");
}

// A quarter at 1 bpm lasts 60 s, which is 192000 × 60 samples. Zero, negative tempos and the
// lowest int must all give exactly that length, so anything below 1 counts as 1.
TEST (SyncDivision, TempoBelowOneBeatPerMinuteCountsAsOne)
{
    const SyncDivision quarter (0.45005f);
    const double atOne = quarter.getLengthInSamples (192000, 1);
    EXPECT_DOUBLE_EQ (atOne, 192000.0 * 60.0);

    for (int bpm : { 0, -1, -120, std::numeric_limits<int>::min() })
        EXPECT_EQ (quarter.getLengthInSamples (192000, bpm), atOne) << bpm;
}

// toWholeBeatsPerMinute cuts the fraction (120.9 gives 120) and maps anything below 1, including
// -0, -inf and NaN, to 1. It caps infinity and 1e30 at maxWholeBeatsPerMinute. Every result must
// then give a finite, positive length even for the shortest form.
TEST (SyncDivision, HostTempoConversionIsAlwaysDefined)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float bpm;
        int whole;
    } cases[] = {
        { 120.0f, 120 },
        { 120.9f, 120 },
        { 1.0f, 1 },
        { 0.999f, 1 },
        { 0.0f, 1 },
        { -0.0f, 1 },
        { -60.0f, 1 },
        { -inf, 1 },
        { std::numeric_limits<float>::quiet_NaN(), 1 },
        { inf, SyncDivision::maxWholeBeatsPerMinute },
        { 1.0e30f, SyncDivision::maxWholeBeatsPerMinute },
    };

    for (const auto& c : cases)
    {
        const int whole = SyncDivision::toWholeBeatsPerMinute (c.bpm);
        EXPECT_EQ (whole, c.whole) << c.bpm;

        const double samples = SyncDivision (0.0f).getLengthInSamples (192000, whole);
        EXPECT_TRUE (std::isfinite (samples) && samples > 0.0) << c.bpm;
    }
}

// Outside 0..1 the length is always 1/1 with never both triplet and dotted set, and its sample
// count must stay finite.
TEST (SyncDivision, ValuesOutsideTheRangeGiveOneBar)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Within the int range the form still comes from the fraction, as for values in range.
    const struct
    {
        float x;
        const char* text;
    } forms[] = { { 1.5f, "1D" }, { 7.0f, "1D" }, { -2.0f, "1" }, { -0.05f, "1/64" }, { 200000.0f, "1T" } };

    for (const auto& c : forms)
        EXPECT_EQ (SyncDivision (c.x).toString(), juce::String (c.text)) << c.x;

    // 1e9, the infinities and NaN appear only here, where no particular form is required, just the
    // 1/1 length and a finite sample count.
    for (float x : { 1.5f, 7.0f, 1.0e9f, -2.0f, inf, -inf, nan })
    {
        const SyncDivision division (x);
        EXPECT_EQ (division.numerator, 1) << x;
        EXPECT_EQ (division.denominator, 1) << x;
        EXPECT_FALSE (division.triplet && division.dotted) << x;
        EXPECT_TRUE (std::isfinite (division.getLengthInSamples (192000, 120))) << x;
    }
}
} // namespace
