#include "StereoDelay.h"

#include "SyncDivision.h"

#include <climits>
#include <cmath>

StereoDelay::StereoDelay()
{
    for (auto* filter : { &filterLeft, &filterRight })
    {
        filter->setQ (0.6f);
        filter->type = BiquadFilter::lowPass;
        filter->cutoff = 10000.0f;
    }

    prepare (48000);
}

void StereoDelay::prepare (int rate)
{
    sampleRate = rate;

    lineLeft.reset();
    lineRight.reset();
    lineLength = 1;
    writeLeft = 0;
    writeRight = 0;

    // Ten seconds plus a little headroom. The length is capped so that the int index
    // arithmetic in process() cannot overflow (rates up to about 100 MHz).
    const auto wanted = ((long long) rate + 1) * 10;

    if (rate > 0 && wanted <= INT_MAX / 2)
    {
        // A failed allocation leaves the delay without lines (dry only), which is safe for the
        // audio thread, instead of taking the host down with it.
        lineLeft.allocate ((size_t) wanted);
        lineRight.allocate ((size_t) wanted);

        if (hasLines())
        {
            lineLength = (int) wanted;
        }
        else
        {
            lineLeft.reset();
            lineRight.reset();
        }
    }

    // Delays computed for an earlier, higher rate must not reach outside the new lines
    // before the owner recomputes them.
    const int maxDelay = juce::jmax (1, lineLength - 10);
    delayLeft = juce::jlimit (1, maxDelay, delayLeft);
    delayRight = juce::jlimit (1, maxDelay, delayRight);

    const auto filterRate = (float) juce::jmax (1, rate);
    filterLeft.setSampleRate (filterRate);
    filterRight.setSampleRate (filterRate);
    filterLeft.reset();
    filterRight.reset();
}

float StereoDelay::stableFeedbackGain (float gain, const BiquadFilter& filter) noexcept
{
    // In single precision the feedback low-pass can pass DC slightly above unity (up to about
    // 1.0014 for some cutoffs). At 0 dB feedback the loop would then grow without bound and
    // end in infinities; keep the loop gain at DC at most 1. Every stable setting is untouched.
    const double dcGain = ((double) filter.b0 + (double) filter.b1 + (double) filter.b2)
                        / (1.0 + (double) filter.a1 + (double) filter.a2);

    if (! (dcGain > 0.0) || (double) gain * dcGain <= 1.0)
        return gain;

    // Rounded toward zero so that the product stays at or below 1.
    const float limited = (float) (1.0 / dcGain);
    return (double) limited * dcGain > 1.0 ? std::nextafter (limited, 0.0f) : limited;
}

void StereoDelay::process (const float* input, float* outputLeft, float* outputRight, int count) noexcept
{
    const float wet = mix;

    if (! hasLines())
    {
        for (int i = 0; i < count; ++i)
        {
            const float x = input[i];
            outputLeft[i] = x;
            outputRight[i] = x;
        }
        return;
    }

    // Work on local copies so that the per-sample loop is not forced to reload members
    // through the output pointers.
    float* const left = lineLeft.get();
    float* const right = lineRight.get();
    const int length = lineLength;
    // The setters keep the delays within the lines; the clamp only guards direct writes.
    const int dLeft = juce::jlimit (1, length - 1, delayLeft);
    const int dRight = juce::jlimit (1, length - 1, delayRight);
    const float gainLeft = stableFeedbackGain (feedbackGainLeft, filterLeft);
    const float gainRight = stableFeedbackGain (feedbackGainRight, filterRight);
    int wLeft = writeLeft;
    int wRight = writeRight;
    BiquadFilter fLeft = filterLeft;
    BiquadFilter fRight = filterRight;

    for (int i = 0; i < count; ++i)
    {
        const float x = input[i];

        // Same position as (10 * length + w - d) mod length, since 0 < d < length.
        int rLeft = wLeft - dLeft;
        if (rLeft < 0)
            rLeft += length;

        int rRight = wRight - dRight;
        if (rRight < 0)
            rRight += length;

        const float dL = left[rLeft];
        const float dR = right[rRight];

        left[wLeft] = fLeft.processSample (dL * gainLeft + x);
        right[wRight] = fRight.processSample (dR * gainRight + x);

        if (++wLeft == length)
            wLeft = 0;

        if (++wRight == length)
            wRight = 0;

        outputLeft[i] = dL * wet + x;
        outputRight[i] = dR * wet + x;
    }

    writeLeft = wLeft;
    writeRight = wRight;
    filterLeft = fLeft;
    filterRight = fRight;
}

float StereoDelay::freeTimeMs (float normalisedTime) noexcept
{
    return (std::pow (10.0f, 2.0f * normalisedTime) - 1.0f) * 0.01010101f * 970.0f + 30.0f;
}

int StereoDelay::timeToSamples (float normalisedTime) const noexcept
{
    double samples;

    if (syncEnabled.load (std::memory_order_relaxed))
        samples = SyncDivision (normalisedTime)
                      .getLengthInSamples (sampleRate, SyncDivision::toWholeBeatsPerMinute (bpm));
    else
        samples = (double) freeTimeMs (normalisedTime) * 0.001 * (double) sampleRate;

    // Ten seconds at most. At least one sample, so that an extreme tempo can neither read
    // the slot being written nor put a zero into the feedback ratio.
    const double maxSamples = juce::jlimit (1.0, (double) INT_MAX, 10.0 * (double) sampleRate);

    if (! (samples < maxSamples))
        samples = maxSamples;

    return juce::jmax (1, (int) samples);
}

void StereoDelay::setDelayTimes (float left, float right) noexcept
{
    if (left > 0.0f)
    {
        timeLeft.store (left, std::memory_order_relaxed);
        delayLeft = timeToSamples (left);
    }

    if (right > 0.0f)
    {
        timeRight.store (right, std::memory_order_relaxed);
        delayRight = timeToSamples (right);
    }

    updateFeedbackGains();
}

void StereoDelay::setFeedback (float decibels) noexcept
{
    feedbackDecibels = decibels;
    updateFeedbackGains();
}

void StereoDelay::updateFeedbackGains() noexcept
{
    feedbackGainLeft = std::pow (10.0f, feedbackDecibels * 0.05f);
    // Scaled so that both sides lose the same number of dB per second.
    feedbackGainRight = std::pow (10.0f, ((float) delayRight / (float) delayLeft) * feedbackDecibels * 0.05f);
}

juce::String StereoDelay::getDelayTimeText (int channel) const
{
    return timeText ((channel == 0 ? timeLeft : timeRight).load (std::memory_order_relaxed),
                     syncEnabled.load (std::memory_order_relaxed));
}

juce::String StereoDelay::timeText (float v, bool synced)
{
    if (synced)
        return SyncDivision (v).toString();

    const float ms = freeTimeMs (v);
    // A stored time is never above the largest float, but keep the conversion defined.
    const int wholeMs = ms < 2.0e9f ? (int) ms : 2000000000;
    return juce::String (wholeMs) + " ms";
}
