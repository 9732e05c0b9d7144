#pragma once

#include "BiquadFilter.h"
#include "ZeroedFloatArray.h"

#include <juce_core/juce_core.h>

#include <atomic>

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
    // The lines take physical memory only as the delay first writes them. Not for the audio
    // thread. If the allocation fails (or the rate is not positive), the delay is left without
    // lines: hasLines() is false and process() passes the dry signal through on both sides
    // without touching any line, until a later prepare succeeds.
    void prepare (int rate);

    // input may be the same array as one of the outputs.
    void process (const float* input, float* outputLeft, float* outputRight, int count) noexcept;

    // A side whose value is not above 0 keeps its time; both feedback gains are recomputed.
    void setDelayTimes (float left, float right) noexcept;
    void setFeedback (float decibels) noexcept;

    // Read-out text of a side's time (0 left, 1 right), from the stored normalised time.
    // Safe to call from another thread than the one that sets the times.
    juce::String getDelayTimeText (int channel) const;

    // The read-out text of a normalised time: the note length when synced, else whole
    // milliseconds.
    static juce::String timeText (float normalisedTime, bool synced);

    bool hasLines() const noexcept { return lineLeft.get() != nullptr && lineRight.get() != nullptr; }

    int sampleRate = 48000;
    BiquadFilter filterLeft;
    BiquadFilter filterRight;
    ZeroedFloatArray lineLeft;
    ZeroedFloatArray lineRight;
    int lineLength = 1;
    int writeLeft = 0;
    int writeRight = 0;
    int delayLeft = 1000;
    int delayRight = 1000;
    // Atomics so that other threads may read them while the audio thread updates them: the
    // editor's read-out falls back on the stored times on the message thread.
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
