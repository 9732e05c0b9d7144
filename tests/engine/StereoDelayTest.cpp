/*
 * Checks StereoDelay, which feeds one input into a left and a right delay line and writes both
 * outputs. setDelayTimes turns a control value per side into a sample count, either a free time
 * or, with syncEnabled, a note length at the truncated bpm, capped at ten seconds, and rederives
 * the feedback gains that setFeedback sets. Each line stores the low-pass-filtered sum of input
 * and feedback; the output is the dry input plus the echo scaled by mix. prepare sizes lines of
 * rate · 10 + 10 samples and clears them; when it cannot, process passes the dry input only.
 */
#include "engine/StereoDelay.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// x for the straight forms of 1/4 and 1/2 (the middle third of each length).
constexpr float quarterNote = 0.45005f;
constexpr float halfNote = 0.55006f;

// Both outputs of a render, one vector per side.
struct Rendered
{
    std::vector<float> left, right;
};

// Drives process in chunk-sized calls, the last one possibly shorter, so echoes must cross call
// boundaries; the delay keeps its state from one render to the next.
Rendered render (StereoDelay& delay, const std::vector<float>& input, int chunk = 64)
{
    Rendered out { std::vector<float> (input.size()), std::vector<float> (input.size()) };
    for (size_t start = 0; start < input.size(); start += (size_t) chunk)
    {
        const int n = (int) std::min ((size_t) chunk, input.size() - start);
        delay.process (input.data() + start, out.left.data() + start, out.right.data() + start, n);
    }
    return out;
}

std::unique_ptr<StereoDelay> preparedDelay (int rate)
{
    auto delay = std::make_unique<StereoDelay>();
    delay->prepare (rate);
    return delay;
}

TEST (StereoDelay, FreshDelay)
{
    StereoDelay delay;
    EXPECT_EQ (delay.sampleRate, 48000);
    EXPECT_TRUE (delay.hasLines());
    // Ten seconds of samples plus ten: 48000 · 10 + 10.
    EXPECT_EQ (delay.lineLength, 480010);
    EXPECT_EQ (delay.delayLeft, 1000);
    EXPECT_EQ (delay.delayRight, 1000);
    EXPECT_EQ (delay.feedbackGainLeft, 0.5f);
    EXPECT_EQ (delay.feedbackGainRight, 0.5f);
    EXPECT_EQ (delay.filterLeft.type, (int) BiquadFilter::lowPass);
    EXPECT_EQ (delay.filterLeft.getQ(), 0.6f);
    EXPECT_EQ (delay.filterLeft.cutoff, 10000.0f);
    EXPECT_EQ (delay.filterRight.cutoff, 10000.0f);
    EXPECT_EQ (delay.filterRight.getSampleRate(), 48000.0f);

    // Times never set: the read-out shows the shortest free time, though it delays 1000 samples.
    EXPECT_EQ (delay.getDelayTimeText (0), "30 ms");
    EXPECT_EQ (delay.getDelayTimeText (1), "30 ms");

    // A new rate resizes the lines to 192000 · 10 + 10 but keeps the sample delays.
    delay.prepare (192000);
    EXPECT_EQ (delay.lineLength, 1920010);
    EXPECT_EQ (delay.delayLeft, 1000);
}

TEST (StereoDelay, DelaySamplesAndReadOutFreeAndSynced)
{
    // Worked sync values at 192 kHz and 120 bpm, one beat being 96000 samples: 1/8D is 0.75 beat =
    // 72000, 1/64T one 24th of a beat = 4000, 2D twelve beats = 1152000; at 130 bpm a beat is
    // 88615.4 samples, truncated. Free times read out truncated: 39724 samples are 206.9 ms, shown
    // as 206.
    const struct
    {
        bool sync;
        float bpm;
        float time;
        int samples;
        const char* text;
    } cases[] = {
        { false, 120.0f, 0.4f, 15748, "82 ms" },
        { false, 120.0f, 0.8f * 0.8f, 39724, "206 ms" },
        { false, 120.0f, 0.8f, 78771, "410 ms" },
        { false, 120.0f, 1.0e-6f, 5760, "30 ms" },
        { true, 120.0f, 0.4f, 72000, "1/8D" },
        { true, 120.0f, 0.0f + 1.0e-7f, 4000, "1/64T" },
        { true, 120.0f, 0.8f, 1152000, "2D" },
        { true, 130.0f, quarterNote, 88615, "1/4" },
        { true, 120.9f, quarterNote, 96000, "1/4" }, // the tempo is truncated to whole bpm
        // Twelve beats at 60 bpm would be 12 s: cut to ten seconds.
        { true, 60.0f, 0.8f, 1920000, "2D" },
    };

    auto delay = preparedDelay (192000);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        delay->syncEnabled = c.sync;
        delay->bpm = c.bpm;
        // Both sides get the same value, so each case checks the mapping on both.
        delay->setDelayTimes (c.time, c.time);
        EXPECT_EQ (delay->delayLeft, c.samples);
        EXPECT_EQ (delay->delayRight, c.samples);
        EXPECT_EQ (delay->getDelayTimeText (0), c.text);
        EXPECT_EQ (delay->getDelayTimeText (1), c.text);
    }
}

TEST (StereoDelay, NonPositiveTimeKeepsThatSide)
{
    auto delay = preparedDelay (192000);
    // A value not above zero, or NaN, leaves that side's stored time and delay as they were while
    // the other side is updated.
    delay->setDelayTimes (0.4f, 0.8f);
    ASSERT_EQ (delay->delayLeft, 15748);
    ASSERT_EQ (delay->delayRight, 78771);

    delay->setDelayTimes (0.0f, 0.4f * 0.8f);
    EXPECT_EQ (delay->timeLeft, 0.4f);
    EXPECT_EQ (delay->delayLeft, 15748);
    EXPECT_EQ (delay->delayRight, 12090);
    // 0.32 maps to 12090 samples, 62.97 ms, read out truncated as 62 ms.
    EXPECT_EQ (delay->getDelayTimeText (1), "62 ms");

    delay->setDelayTimes (0.8f, -1.0f);
    EXPECT_EQ (delay->delayLeft, 78771);
    EXPECT_EQ (delay->delayRight, 12090);
    EXPECT_EQ (delay->timeRight, 0.4f * 0.8f);

    delay->setDelayTimes (std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_EQ (delay->delayLeft, 78771);
    EXPECT_EQ (delay->timeLeft, 0.8f);
}

TEST (StereoDelay, FeedbackGains)
{
    auto delay = preparedDelay (192000);

    // (0, 0) keeps both times but replaces the initial 0.5 gains with 10^(-6/20).
    delay->setDelayTimes (0.0f, 0.0f);
    EXPECT_EQ (delay->delayLeft, 1000);
    EXPECT_FLOAT_EQ (delay->feedbackGainLeft, 0.50118723f);
    EXPECT_FLOAT_EQ (delay->feedbackGainRight, 0.50118723f);

    // Right twice as long as left: it must lose its 6 dB per repeat over twice the time.
    delay->syncEnabled = true;
    delay->bpm = 120.0f;
    delay->setDelayTimes (quarterNote, halfNote);
    ASSERT_EQ (delay->delayLeft, 96000);
    ASSERT_EQ (delay->delayRight, 192000);
    EXPECT_FLOAT_EQ (delay->feedbackGainLeft, 0.50118723f);
    EXPECT_FLOAT_EQ (delay->feedbackGainRight, 0.25118864f);

    // Same decay per second the other way round.
    delay->setDelayTimes (halfNote, quarterNote);
    // Right now half as long as left: -6 dB halved to -3 dB.
    EXPECT_FLOAT_EQ (delay->feedbackGainRight, 0.70794578f);

    // The numbers show the rule: the left gain is exactly the decibel setting and the right one is
    // that setting scaled by delayRight / delayLeft, here 96000 / 192000, so -30 dB on the left
    // gives -15 dB on the right.
    const struct
    {
        float decibels;
        float left;
        float right;
    } feedback[] = { { 0.0f, 1.0f, 1.0f }, { -30.0f, 0.031622777f, 0.17782794f }, { -15.0f, 0.17782794f, 0.42169650f } };

    for (const auto& f : feedback)
    {
        delay->setFeedback (f.decibels);
        EXPECT_EQ (delay->feedbackDecibels, f.decibels);
        EXPECT_FLOAT_EQ (delay->feedbackGainLeft, f.left) << f.decibels;
        EXPECT_FLOAT_EQ (delay->feedbackGainRight, f.right) << f.decibels;
    }
}

TEST (StereoDelay, SyncSwitchRederivesBothTimes)
{
    auto delay = preparedDelay (192000);
    delay->bpm = 120.0f;
    // timeLeft and timeRight stay raw control values, so after switching sync only another
    // setDelayTimes rederives the samples.
    delay->setDelayTimes (0.4f, 0.5f);
    ASSERT_EQ (delay->delayLeft, 15748);

    delay->syncEnabled = true;
    delay->setDelayTimes (delay->timeLeft, delay->timeRight);
    EXPECT_EQ (delay->delayLeft, 72000);
    // 0.5 synced is 1/4D, 1.5 beats = 144000 samples.
    EXPECT_EQ (delay->delayRight, 144000);
    EXPECT_EQ (delay->getDelayTimeText (1), "1/4D");

    delay->syncEnabled = false;
    delay->setDelayTimes (delay->timeLeft, delay->timeRight);
    EXPECT_EQ (delay->delayLeft, 15748);
    EXPECT_EQ (delay->getDelayTimeText (0), "82 ms");
}

TEST (StereoDelay, ImpulseEchoesAtEachSidesDelayThroughTheFilter)
{
    auto delay = preparedDelay (48000);
    delay->setFeedback (-6.0f);
    delay->setDelayTimes (1.0e-6f, 0.1f); // 1440 and 1715 samples at 48 kHz
    delay->mix = 0.75f;
    const int dl = delay->delayLeft, dr = delay->delayRight;
    ASSERT_EQ (dl, 1440);
    ASSERT_EQ (dr, 1715);

    // The line holds the filtered sum of input and feedback, so the first echo is the
    // filter's impulse response and each later repeat passes the filter once more.
    BiquadFilter reference = delay->filterLeft;
    // A copy of the left filter, reset so it gives the impulse response from silence.
    reference.reset();
    std::vector<float> h (3 * (size_t) dl);
    for (size_t i = 0; i < h.size(); ++i)
        h[i] = reference.processSample (i == 0 ? 1.0f : 0.0f);

    std::vector<float> input (3 * (size_t) dr, 0.0f);
    input[0] = 1.0f;
    // 64-sample chunks, so both echoes land in later calls than the impulse.
    const auto out = render (*delay, input, 64);

    // The dry path stays at unity whatever the mix; only the echo is scaled by 0.75.
    EXPECT_EQ (out.left[0], 1.0f);
    EXPECT_EQ (out.right[0], 1.0f);
    for (int i = 1; i < dl; ++i)
        ASSERT_EQ (out.left[(size_t) i], 0.0f) << i;
    for (int i = 1; i < dr; ++i)
        ASSERT_EQ (out.right[(size_t) i], 0.0f) << i;

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ (out.left[(size_t) (dl + i)], h[(size_t) i] * 0.75f) << i;
        EXPECT_FLOAT_EQ (out.right[(size_t) (dr + i)], h[(size_t) i] * 0.75f) << i;
    }

    // The second repeat is the first scaled by the feedback gain and filtered again: quieter,
    // later and smeared, but with the energy below the cutoff kept at the feedback gain.
    double first = 0.0, second = 0.0;
    for (int i = 0; i < dl; ++i)
    {
        first += out.left[(size_t) (dl + i)];
        second += out.left[(size_t) (2 * dl + i)];
    }
    // Summing a repeat over one delay length estimates its low-frequency level, so the ratio of
    // two repeats comes close to the feedback gain.
    EXPECT_NEAR (second / first, delay->feedbackGainLeft, 1.0e-3);
}

TEST (StereoDelay, MixZeroPassesTheInputWhileTheLinesStillFill)
{
    auto delay = preparedDelay (48000);
    delay->setFeedback (0.0f);
    delay->setDelayTimes (1.0e-6f, 1.0e-6f);
    delay->mix = 0.0f;
    const int d = delay->delayLeft;

    std::vector<float> input ((size_t) d);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin (0.01f * (float) i) * (i < 200 ? 1.0f : 0.0f);

    // With mix 0 the output is the input exactly, while the lines still record it.
    const auto dry = render (*delay, input);
    EXPECT_EQ (dry.left, input);
    EXPECT_EQ (dry.right, input);

    delay->mix = 1.0f;
    // The burst's first echo lands d samples after the first render began, sample 0 of this
    // render, so a wet-only run of zeros must show it.
    const auto wet = render (*delay, std::vector<float> (200, 0.0f));
    float peak = 0.0f;
    for (float v : wet.left)
        peak = std::max (peak, std::abs (v));
    EXPECT_GT (peak, 0.5f);
    // The same delay on both sides and one input give identical sides.
    EXPECT_EQ (wet.left, wet.right);
}

TEST (StereoDelay, ZeroDecibelFeedbackKeepsRepeatingAtUnityBelowTheCutoff)
{
    auto delay = preparedDelay (48000);
    delay->setFeedback (0.0f);
    delay->setDelayTimes (1.0e-6f, 1.0e-6f);
    delay->mix = 1.0f;
    const int d = delay->delayLeft;

    // A DC step: each repeat adds the full step again, so after k repeats the output is k + 1.
    const auto out = render (*delay, std::vector<float> ((size_t) (5 * d), 1.0f));
    // Sample (k + 1) · d - 1 is the last before the next repeat arrives, where the filtered step
    // has settled within the tolerance.
    for (int k = 1; k < 5; ++k)
        EXPECT_NEAR (out.left[(size_t) ((k + 1) * d - 1)], (float) (k + 1), 1.0e-3f) << k;
}

TEST (StereoDelay, ZeroDecibelFeedbackNeverGrowsWhenTheFilterPassesDcAboveUnity)
{
    // With "Delay High" at 0.036 (about 428 Hz) the float low-pass passes DC slightly above
    // unity: without a guard the repeats of a held level grow on every pass and end in
    // infinities.
    auto delay = preparedDelay (192000);
    for (auto* filter : { &delay->filterLeft, &delay->filterRight })
    {
        filter->cutoff = (float) mapParameterValue (0.036, 45);
        filter->updateCoefficients();
    }
    const auto& f = delay->filterLeft;
    // The biquad's gain at DC is H(1) = (b0 + b1 + b2) / (1 + a1 + a2), formed in double from the
    // float coefficients.
    const double dcGain = ((double) f.b0 + f.b1 + f.b2) / (1.0 + f.a1 + f.a2);
    ASSERT_GT (dcGain, 1.0001);
    delay->setFeedback (0.0f);
    delay->setDelayTimes (1.0e-4f, 1.0e-4f);
    delay->mix = 1.0f;
    const int d = delay->delayLeft;

    std::vector<float> input ((size_t) (600 * d), 0.0f);
    // One delay length of ones, then silence for the remaining 599, so only the feedback keeps the
    // sound going.
    std::fill (input.begin(), input.begin() + d, 1.0f);
    const auto out = render (*delay, input, 1024);

    float firstPeak = 0.0f, lastPeak = 0.0f;
    // Peaks over the first and the last ten delay lengths.
    for (size_t i = 0; i < (size_t) (10 * d); ++i)
        firstPeak = std::max (firstPeak, std::abs (out.left[i]));
    for (size_t i = out.left.size() - (size_t) (10 * d); i < out.left.size(); ++i)
        lastPeak = std::max (lastPeak, std::abs (out.left[i]));

    EXPECT_GT (lastPeak, 0.5f);                 // still repeating
    EXPECT_LE (lastPeak, firstPeak * 1.0001f);  // but not growing
}

TEST (StereoDelay, InputMayBeOneOfTheOutputs)
{
    auto a = preparedDelay (48000);
    auto b = preparedDelay (48000);
    for (auto* d : { a.get(), b.get() })
        d->setDelayTimes (1.0e-6f, 0.01f);

    std::vector<float> input (4000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin (0.05f * (float) i);

    const auto expected = render (*a, input);

    std::vector<float> inPlace = input, right (input.size());
    // The left output aliases the input, and the whole block goes in one call against the
    // 64-sample render, so this also shows chunking leaves the result unchanged.
    b->process (inPlace.data(), inPlace.data(), right.data(), (int) input.size());
    EXPECT_EQ (inPlace, expected.left);
    EXPECT_EQ (right, expected.right);
}

TEST (StereoDelay, PrepareClearsTheLines)
{
    auto delay = preparedDelay (48000);
    delay->setDelayTimes (1.0e-6f, 1.0e-6f);
    // Fills the lines with ones before prepare.
    render (*delay, std::vector<float> (1000, 1.0f));

    delay->prepare (48000);
    EXPECT_EQ (delay->writeLeft, 0);
    // lineLength samples of silence pass every stored position, so any leftover would appear as an
    // echo.
    const auto out = render (*delay, std::vector<float> ((size_t) delay->lineLength, 0.0f), 4096);
    for (float v : out.left)
        ASSERT_EQ (v, 0.0f);
}

TEST (StereoDelay, PrepareForALowerRateKeepsDelaysInsideTheNewLines)
{
    auto delay = preparedDelay (192000);
    delay->setDelayTimes (1.0f, 1.0f); // about one second: 192,000 samples
    delay->prepare (8000);             // lines of 80,010 samples
    EXPECT_LE (delay->delayLeft, delay->lineLength - 10);
    EXPECT_LE (delay->delayRight, delay->lineLength - 10);
    // Sample 999 must be the dry 1.0 alone, so no echo may arrive within the first 1000 samples
    // despite the shorter lines.
    const auto out = render (*delay, std::vector<float> (1000, 1.0f));
    EXPECT_EQ (out.left[999], 1.0f);
}

TEST (StereoDelay, TempoGuardKeepsDelaysInRangeAndOutputFinite)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Zero, sub-one, negative and non-finite tempos, and an absurdly fast one, must still give at
    // least one sample, at most ten seconds and finite gains, here at 0 dB feedback, the setting
    // with no loss per repeat.
    for (float bpm : { 0.0f, 0.5f, -120.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1.0e12f })
    {
        auto delay = preparedDelay (48000);
        delay->syncEnabled = true;
        delay->bpm = bpm;
        delay->setFeedback (0.0f);
        delay->setDelayTimes (1.0e-6f, 0.8f);
        EXPECT_GE (delay->delayLeft, 1) << bpm;
        EXPECT_LE (delay->delayRight, 10 * 48000) << bpm;
        EXPECT_TRUE (std::isfinite (delay->feedbackGainLeft) && std::isfinite (delay->feedbackGainRight)) << bpm;

        const auto out = render (*delay, std::vector<float> (2000, 0.5f));
        for (size_t i = 0; i < out.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << bpm;
    }

    // An infinite free time is capped at ten seconds too.
    auto delay = preparedDelay (48000);
    delay->setDelayTimes (inf, 1.0e30f);
    EXPECT_EQ (delay->delayLeft, 480000);
    EXPECT_EQ (delay->delayRight, 480000);
}

TEST (StereoDelay, WithoutLinesOnlyTheDryPasses)
{
    // Rates of zero or below, or too large, leave no lines; process then copies the input to both
    // sides, and a later prepare at 48 kHz brings the lines back.
    for (int rate : { 0, -48000, 1 << 30 })
    {
        auto delay = preparedDelay (rate);
        EXPECT_FALSE (delay->hasLines()) << rate;
        delay->setDelayTimes (0.4f, 0.4f);

        std::vector<float> input { 1.0f, -0.5f, 0.25f };
        const auto out = render (*delay, input);
        EXPECT_EQ (out.left, input);
        EXPECT_EQ (out.right, input);

        delay->prepare (48000);
        EXPECT_TRUE (delay->hasLines());
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool underSanitizer = true; // their allocators abort instead of failing an allocation
#else
constexpr bool underSanitizer = false;
#endif

TEST (StereoDelayDeathTest, FailedAllocationLeavesADryDelay)
{
    if (underSanitizer)
        GTEST_SKIP() << "needs the plain allocator";

    // A real allocation failure: the child caps its address space just above what it uses,
    // too little for both 7.7 MB lines.
    auto child = [] {
        auto delay = preparedDelay (48000);
        delay->setDelayTimes (1.0e-6f, 1.0e-6f);

        // Exit codes 2 and 3 mark a setup problem, apart from the checked outcomes 4 and 5; the
        // first field of /proc/self/statm is the process size in pages.
        long pages = 0;
        if (FILE* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld", &pages) != 1)
                pages = 0;
            std::fclose (f);
        }
        if (pages == 0)
            std::exit (2);

        // The current size, taking 4096-byte pages, plus 4 MiB, less than one line of 1920010
        // floats, about 7.7 MB.
        const rlim_t limit = (rlim_t) pages * 4096 + 4 * 1024 * 1024;
        const rlimit rl { limit, limit };
        if (setrlimit (RLIMIT_AS, &rl) != 0)
            std::exit (3);

        delay->prepare (192000); // two lines of 7.7 MB each do not fit
        // A failed allocation must leave hasLines false.
        if (delay->hasLines())
            std::exit (4);

        float in[64], left[64], right[64];
        for (int i = 0; i < 64; ++i)
            in[i] = (float) i;
        // Without lines both outputs must equal the input sample for sample.
        delay->process (in, left, right, 64);
        for (int i = 0; i < 64; ++i)
            if (left[i] != in[i] || right[i] != in[i])
                std::exit (5);

        std::exit (0);
    };

    // EXPECT_EXIT runs the child in a separate process, so the address-space limit never reaches
    // the test runner; only exit code 0 passes.
    EXPECT_EXIT (child(), ::testing::ExitedWithCode (0), "");
}
} // namespace
