#pragma once

#include "engine/BiquadFilter.h"
#include "engine/DecayEnvelope.h"
#include "engine/FxChain.h"
#include "engine/NoiseGenerator.h"
#include "engine/StereoDelay.h"
#include "engine/WavetableOscillator.h"

#include <atomic>

// One complete percussion voice: oscillators and noise through envelopes, a tracking
// low-pass pair, the effects chain and a stereo delay.
//
// Threading: construction and prepare() run while no audio runs. startNote(), render(),
// reset() and setParameter() must not run concurrently with one another: the processor calls
// them on the audio thread (handing parameter changes and resets over to it between render
// calls), so the engine itself keeps no locks. meterLevel and lfoOutput are the two values
// another thread may read at any time; they are atomics written once per note start or
// render call.
//
// The fields are public: the processor writes pitchBend and drives the delay's tempo, and
// tests look at the voice's state directly.
class VoiceEngine
{
public:
    static constexpr int numParameters = 51;
    static constexpr int maxBlockSize = 1024;

    explicit VoiceEngine (int engineNumber);
    ~VoiceEngine() = default;

    VoiceEngine (const VoiceEngine&) = delete;
    VoiceEngine& operator= (const VoiceEngine&) = delete;

    // Sets every rate, reallocates the delay lines, re-applies the stored parameter values
    // in index order and resets the voice. Allocates: never call it on the audio thread.
    void prepare (int newSampleRate);

    // Clears the running voice state; the delay lines keep sounding.
    void reset() noexcept;

    // Stores a normalised value (0..1) for a parameter index and updates what depends on it.
    // Plain and allocation-free; indices outside 0..50 are ignored.
    void setParameter (int index, double normalisedValue) noexcept;

    // Starts a note: draws the sample-and-hold value, sets the decay time and restarts the
    // envelopes. note may exceed 127 (arpeggiator octaves); velocity is 0..1.
    void startNote (int note, float velocity) noexcept;

    // Renders numSamples (0..1024) samples into left and right, replacing their contents.
    // Larger counts render nothing and leave the outputs and the voice untouched.
    void render (float* left, float* right, int numSamples) noexcept;

    int sampleRate = 48000;

    WavetableOscillator osc1;
    WavetableOscillator osc2;
    WavetableOscillator lfoPhaseSource; // used only as the LFO's phase accumulator

    BiquadFilter mainFilter1;
    BiquadFilter mainFilter2;

    DecayEnvelope pitchEnvelope;
    DecayEnvelope ampEnvelope;
    DecayEnvelope clickEnvelope;

    NoiseGenerator randomSource;
    float sampleHoldValue = 0.0f;
    bool sampleHoldOn = false;
    NoiseGenerator noiseSource;

    BiquadFilter lfoSmoother;
    BiquadFilter outputLowPass;

    FxChain fx;
    StereoDelay delay;

    int mode = 0;
    float noteOffset = 20.0f;
    float tune = 0.0f;
    float velocity = 0.0f;
    float noteVelocityAmount = 0.0f;
    float notePitchAmount = 0.0f;
    float outputGain = 0.0f;
    float decay = 0.0f;
    float lfoValue = 0.0f;
    float lfoDecayAmount = 0.0f;
    float lfoFilterAmount = 0.0f;
    float lfoSpeedMultiplier = 1.0f;
    float lfoSpeedHz = 0.0f;
    float noiseGain = 0.0f;
    float pitchBend = 0.0f;
    float pitchBendRange = 0.0f;
    float freqB = 0.0f;
    float modB = 0.0f;
    float freqC = 0.0f;
    float freqD = 0.0f;
    float egD = 0.0f;
    float freqE = 0.0f;
    float modE = 0.0f;
    float feedbackE = 0.0f;
    float shFilterAmount = 0.0f;
    float shDecayAmount = 0.0f;
    float shPitchAmount = 0.0f;
    float lastOutputE = 0.0f;
    float velocityLevel = 0.0f;
    float width = 0.0f;
    float sweepRange = 0.0f;
    float lfoDepth = 0.0f;
    bool sweepUp = false;
    bool lfoTriangle = false;
    bool retriggerLfo = false;

    float parameterValues[numParameters] = {};

    // Read by the editor's timer on the message thread.
    std::atomic<float> meterLevel { 0.0f };
    std::atomic<float> lfoOutput { 0.0f };

private:
    template <int Mode>
    float renderVoice (float* __restrict out, int numSamples) noexcept;

    // The main pair and the output low-pass, back to silence.
    void clearVoiceFilters() noexcept;
};
