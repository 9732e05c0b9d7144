#pragma once

#include "BiquadFilter.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// Two independent feedback delay lines (left and right) with a low-pass in each feedback path,
// mixed over the unattenuated dry signal. Times are free (milliseconds from a normalised
// value) or tempo-synced note lengths.
class StereoDelay
{
public:
    StereoDelay();
    ~StereoDelay() = default;

    StereoDelay (const StereoDelay&) = delete;
    StereoDelay& operator= (const StereoDelay&) = delete;

    // Allocates fresh, zeroed lines of 10 * (rate + 1) samples and clears all signal state.
    // Not for the audio thread. If the allocation fails (or the rate is not positive), the
    // delay is left without lines: hasLines() is false and process() passes the dry signal
    // through on both sides without touching any line, until a later prepare succeeds.
    void prepare (int rate);

    // input may be the same array as one of the outputs.
    void process (const float* input, float* outputLeft, float* outputRight, int count) noexcept;

    // A side whose value is not above 0 keeps its time; both feedback gains are recomputed.
    void setDelayTimes (float left, float right) noexcept;
    void setFeedback (float decibels) noexcept;

    // Read-out text of a side's time (0 left, 1 right), from the stored normalised time.
    // Safe to call from another thread than the one that sets the times.
    juce::String getDelayTimeText (int channel) const;

    bool hasLines() const noexcept { return lineLeft != nullptr && lineRight != nullptr; }

    int sampleRate = 48000;
    BiquadFilter filterLeft;
    BiquadFilter filterRight;
    std::unique_ptr<float[]> lineLeft;
    std::unique_ptr<float[]> lineRight;
    int lineLength = 1;
    int writeLeft = 0;
    int writeRight = 0;
    int delayLeft = 1000;
    int delayRight = 1000;
    // The three fields the editor's read-out uses are atomics so that it can read them on the
    // message thread while the audio thread updates them.
    std::atomic<bool> syncEnabled { false };
    float bpm = 130.0f;
    std::atomic<float> timeLeft { 0.0f };
    std::atomic<float> timeRight { 0.0f };
    float feedbackDecibels = -6.0f;
    float feedbackGainLeft = 0.5f;
    float feedbackGainRight = 0.5f;
    float mix = 0.5f;

private:
    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    static float stableFeedbackGain (float gain, const BiquadFilter& filter) noexcept;
    static float freeTimeMs (float normalisedTime) noexcept;
    int timeToSamples (float normalisedTime) const noexcept;
    void updateFeedbackGains() noexcept;
};
